"""Runs the program-level benchmarks of one build and writes their table, plot and record, stamped with
the date, the commit and the machine.
  bench.py linux|windows [NAME...] [--tiny] [--repeats N] [--build-dir DIR] [--out DIR] [--readme FILE]
NAMEs: receive, storm, held, memo, startup (all when none is named). A run of all writes
OUT/bench-BUILD.md, .json and .png and takes the place of every earlier run of that build; a run of some
writes OUT/bench-BUILD-NAME-....md beside them. Tracebacks of benchmarks that failed go to the .log of
the same name. --tiny runs each once at a tiny size, only to show that it still works: the figures of
such a run mean nothing."""
import argparse
import os
import resource
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from drive.desktop import Desktop
from drive.terminal import Build
from suite import held, memo, receive, startup, storm
from suite import report
from suite.figures import median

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
    stamp = report.stamp_now(ROOT)
    figures, failures = [], []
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
                    failures.append((name, 'gave no figure of the program'))
            except Exception:
                traceback.print_exc()
                failures.append((name, traceback.format_exc()))
    title = 'Benchmarks, %s build' % args.kind.capitalize()
    base = report.run_files(args.out, 'bench-' + args.kind, args.names, NAMES)
    log_name = os.path.basename(base) + '.log'
    text = report.table(title, stamp, figures, failures, repeats, log_name)
    text += '\n![The receive and storm figures of this run, plotted](%s.png)\n' % os.path.basename(base)
    if base == os.path.join(args.out, 'bench-' + args.kind):
        for path in report.partial_runs(args.out, 'bench-' + args.kind, NAMES):
            os.remove(path)
    report.write_run(base, text, failures, report.record(title, stamp, names, repeats, figures, failures))
    report.plot('%s. %s' % (title, stamp.line()), figures, base + '.png')
    if args.readme:
        readme_headline(args.readme, args.out)
    page = os.path.join(args.out, 'benchmarks.md')
    if os.path.exists(page):
        report.update_file(page, 'runs', report.index(args.out, 'bench-*.md'))
    print(text)
    if failures:
        print('failed: ' + ' '.join(name for name, _ in failures))
        return 1
    return 0


def readme_headline(readme, out):
    """The README's headline table, from the last run of all benchmarks of each build."""
    rel = os.path.relpath(out, os.path.dirname(os.path.abspath(readme)))
    runs = [(kind.capitalize(), report.load_run(os.path.join(out, 'bench-%s.json' % kind)),
             '%s/bench-%s.md' % (rel, kind)) for kind in ('linux', 'windows')]
    report.update_file(readme, 'headline', report.headline(runs))


if __name__ == '__main__':
    sys.exit(main())
