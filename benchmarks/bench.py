"""Runs the program-level benchmarks of one build and writes their table and plot.
  bench.py linux|windows [NAME...] [--tiny] [--repeats N] [--build-dir DIR] [--out DIR] [--readme FILE]
NAMEs: receive, storm, held, memo, startup (all when none is named). --tiny runs each once at a tiny
size, only to show that it still works: the figures of such a run mean nothing."""
import argparse
import datetime
import json
import os
import resource
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from drive.desktop import Desktop
from drive.terminal import Build
from suite import held, memo, receive, startup, storm
from suite.figures import Figure, median
from suite.report import machine, plot, table, update_readme

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NAMES = ('startup', 'receive', 'storm', 'held', 'memo')

# Sizes per build; under Wine the rich edit takes each MiB so long that the floods are smaller there.
SIZES = {
    'linux': dict(receive=[8, 32, 64], storm=[250, 1000, 2000], held=10000, memo=20000),
    'windows': dict(receive=[1, 2, 4], storm=[250, 1000], held=3000, memo=20000),
    # Fewer clients than the system's accept queue holds, a flood of tens of KiB: seconds under Wine.
    'tiny': dict(receive=[0.0625], storm=[10], held=10, memo=200),
}


class Context:
    def __init__(self, build, desktop, tiny, timeout, long_run):
        self.storm_deadline = 60 if tiny else 300
        # How long after the last byte of a Send to all a storm's clients listen for more: the program
        # sends to all of them in one handler, so a second copy would follow at once.
        self.send_grace_ms = 200 if tiny else 2000
        self.build = build
        self.desktop = desktop
        self.tiny = tiny
        self.timeout = timeout
        self.long_run = long_run

    def check(self, term, data):
        receive.check_log(term, data)

    @staticmethod
    def log(text):
        print(text, flush=True)


def raise_descriptor_limit():
    """The program inherits it: thousands of held clients need as many descriptors."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


def merged(path, figures):
    """The figures of the last full table with those of this run put in place of theirs, so that one
    benchmark can be run again alone."""
    try:
        with open(path) as f:
            old = [Figure(**fig) for fig in json.load(f)['figures']]
    except (OSError, ValueError, KeyError, TypeError):
        return figures
    fresh = {(fig.name, fig.size): fig for fig in figures}
    out = [fresh.pop((fig.name, fig.size), fig) for fig in old]
    return out + [fig for fig in figures if (fig.name, fig.size) in fresh]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('kind', choices=('linux', 'windows'))
    ap.add_argument('names', nargs='*')
    ap.add_argument('--tiny', action='store_true')
    ap.add_argument('--repeats', type=int, default=3)
    ap.add_argument('--build-dir')
    ap.add_argument('--tools-dir', help='desktop-side tools, when not in the build folder')
    ap.add_argument('--out', default=os.path.join(ROOT, 'docs'))
    ap.add_argument('--readme')
    args = ap.parse_args()
    names = args.names or list(NAMES)
    unknown = [n for n in names if n not in NAMES]
    if unknown:
        ap.error('unknown benchmark: ' + ' '.join(unknown))
    sizes = SIZES['tiny' if args.tiny else args.kind]
    repeats = 1 if args.tiny else args.repeats
    raise_descriptor_limit()
    build = Build(ROOT, args.kind, args.build_dir)
    if args.tools_dir:
        build.tools_dir = args.tools_dir
    os.makedirs(args.out, exist_ok=True)
    figures, failed = [], []
    with Desktop(build.tools_dir, accessibility=args.kind == 'linux') as desktop:
        ctx = Context(build, desktop, args.tiny, timeout=60 if args.tiny else 900, long_run=120)
        for name in names:
            try:
                before = len(figures)
                if name == 'receive':
                    figures += receive.run(ctx, sizes['receive'], repeats)
                elif name == 'storm':
                    figures += storm.run(ctx, sizes['storm'], repeats)
                elif name == 'held':
                    figures += held.run(ctx, sizes['held'], 1, deadline_s=60 if args.tiny else 300)
                elif name == 'memo':
                    figures += memo.run(ctx, sizes['memo'], repeats)
                elif name == 'startup':
                    figures += startup.run(ctx, repeats)
                if all(median(fig.ours) is None for fig in figures[before:]):
                    print(name + ' gave no figure')
                    failed.append(name)
            except Exception:
                traceback.print_exc()
                failed.append(name)
    when = datetime.datetime.now(datetime.timezone.utc).strftime('%Y-%m-%d %H:%M UTC')
    title = '%s build, %s, %s' % (args.kind.capitalize(), when, machine())
    base = os.path.join(args.out, 'bench-%s' % args.kind)
    if args.names and not args.tiny:
        figures = merged(base + '.json', figures)
    with open(base + '.md', 'w') as f:
        f.write(table(title, figures))
    with open(base + '.json', 'w') as f:
        json.dump({'title': title, 'figures': [vars(fig) for fig in figures]}, f, indent=1)
    plot(title, figures, base + '.png')
    if args.readme:
        update_readme(args.readme, args.kind, title, base + '.md', base + '.png')
    print(open(base + '.md').read())
    if failed:
        print('failed: ' + ' '.join(failed))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
