"""Soak runs of one build: the program as a process under long and hostile use, loopback peers only.
  soak.py linux|windows [NAME...] [--tiny] [--build-dir DIR] [--out DIR] [--as LABEL]
NAMEs: churn, flood, backpressure, hostile, badinput, logview, storm, send, silent, fullspeed, budget (all
when none is named). With --out, a run of all writes OUT/soak-BUILD.md (BUILD: linux, linux-asan or
windows) and takes the place of every earlier run of that build; a run of some writes
OUT/soak-BUILD-NAME-....md beside it; with --as LABEL, a run writes OUT/soak-BUILD-LABEL.md, which no
later run replaces. Tracebacks go to the .log of the same name. Ends with 1 when a run found a fault."""
import argparse
import json
import os
import resource
import subprocess
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from drive.desktop import Desktop
from drive.terminal import Build
from soak import (backpressure, bad_input, churn, flood, full_speed, held_memory, hostile, log_view, silent_host, storm,
                  two_sends)
from soak import report as soak_report
from soak.common import Outcome
from suite import report
from suite.payload import MiB

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINE_PREFIX = os.path.join(ROOT, 'scripts', 'wine-prefix')
NAMES = ('churn', 'flood', 'backpressure', 'hostile', 'badinput', 'logview', 'storm', 'send', 'silent', 'fullspeed',
         'budget')
MARK = 'SOAK-OUTCOME '

# Sizes that end in minutes. Back-pressure sends a memo of about 4 MiB (243,344 short lines) three times.
# The cases of the window's answers (logview to budget) are sized as their bounds are set.
SIZES = {
    'linux': dict(rounds=10, per_round=1000, floods_mib=(8, 64), memo_lines=243344, longest=16, sends=3,
                  long_line=1 << 20, slow=100, view_line=600000, page_up_mib=4, page_ups=3, arrivals=3,
                  storm=2000, silent_s=150, pour_s=60, pour_most=None, memo_mib=12,
                  received_mib=64),
    'windows': dict(rounds=10, per_round=1000, floods_mib=(2, 8), memo_lines=243344, longest=16, sends=3,
                    long_line=1 << 20, slow=100, view_line=600000, page_up_mib=2, page_ups=3, arrivals=3,
                    storm=1000, silent_s=150, pour_s=60, pour_most=None, memo_mib=12,
                    received_mib=4),
    # Seconds under Wine: they only show that each run still works.
    'tiny': dict(rounds=2, per_round=20, floods_mib=(0.0625,), memo_lines=200, longest=40, sends=3,
                 long_line=1 << 14, slow=20, view_line=20000, page_up_mib=0.0625, page_ups=1, arrivals=1,
                 storm=20, silent_s=1, pour_s=1, pour_most=1 << 18,
                 memo_mib=0.0625, received_mib=0.0625),
}


class Context:
    def __init__(self, build, desktop, timeout, tiny):
        self.tiny = tiny
        self.build = build
        self.desktop = desktop
        self.timeout = timeout

    @staticmethod
    def log(text):
        print(text, flush=True)


def run_case(name, ctx, sizes):
    """The outcomes of one named run (a flood gives one for each of its sizes)."""
    if name == 'churn':
        return [churn.run(ctx, sizes['rounds'], sizes['per_round'])]
    if name == 'flood':
        return [flood.run(ctx, mib) for mib in sizes['floods_mib']]
    if name == 'backpressure':
        return [backpressure.run(ctx, sizes['memo_lines'], sizes['sends'], sizes['longest'])]
    if name == 'hostile':
        return [hostile.run(ctx, sizes['long_line'], sizes['slow'])]
    if name == 'logview':
        return [alone('long line, maximize, Ctrl+End', lambda: log_view.long_line(ctx, sizes['view_line'])),
                alone('PageUp during a flood',
                      lambda: log_view.page_up_in_flood(ctx, sizes['page_up_mib'], sizes['page_ups'])),
                alone('Ctrl+A, lines arrive, Ctrl+C', lambda: log_view.selection_kept(ctx, sizes['arrivals']))]
    if name == 'storm':
        return [storm.run(ctx, sizes['storm'])]
    if name == 'send':
        return [two_sends.run(ctx, sizes['memo_lines'], sizes['longest'])]
    if name == 'silent':
        return [silent_host.run(ctx, sizes['silent_s'])]
    if name == 'fullspeed':
        return [full_speed.run(ctx, sizes['pour_s'], sizes['pour_most'])]
    if name == 'budget':
        return [held_memory.run(ctx, int(sizes['memo_mib'] * MiB), int(sizes['received_mib'] * MiB))]
    return [bad_input.run(ctx)]


def alone(name, case):
    """The outcome of one of a run's cases, so that one that raises leaves the others to run."""
    try:
        return case()
    except Exception:
        return raised(name)


def in_namespace(args):
    """Runs the bad-input case again in a network namespace of its own with only loopback up. The
    Windows build gets a Wine prefix of its own there, a copy of this run's, so its Wine server starts
    inside too."""
    env = dict(os.environ)
    if args.kind == 'windows':
        build = Build(ROOT, args.kind, args.build_dir)
        prefix = os.environ.get('WINE_RUN_PREFIX') or os.path.join(build.dir, 'wine', 'prefix')
        env['WINE_RUN_PREFIX'] = prefix + '-netns'
        subprocess.run([WINE_PREFIX, 'make', prefix], check=True)
        subprocess.run([WINE_PREFIX, 'make', prefix + '-netns', prefix], check=True)
    argv = ['unshare', '--net', '--', 'sh', '-c', 'ip link set lo up && exec "$@"', 'sh',
            sys.executable, os.path.abspath(__file__), args.kind, 'badinput', '--inside-namespace']
    if args.tiny:
        argv.append('--tiny')
    if args.build_dir:
        argv += ['--build-dir', args.build_dir]
    if subprocess.run(['unshare', '--net', '--', 'true'], capture_output=True).returncode != 0:
        return Outcome('bad input', skipped='no network namespace could be made here; cases left out')
    proc = subprocess.run(argv, env=env, stdout=subprocess.PIPE, text=True)
    for line in proc.stdout.splitlines():
        if line.startswith(MARK):
            return Outcome(**json.loads(line[len(MARK):]))
        print(line)
    return Outcome('bad input', faults=['the run in the namespace ended without an outcome (%d)' % proc.returncode])


def raised(name):
    """The outcome of a case that raised: its last line as the fault, the whole traceback beside it."""
    trace = traceback.format_exc()
    return Outcome(name, faults=[report.one_line(trace)], trace=trace)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('kind', choices=('linux', 'windows'))
    ap.add_argument('names', nargs='*')
    ap.add_argument('--tiny', action='store_true')
    ap.add_argument('--build-dir')
    ap.add_argument('--out')
    ap.add_argument('--as', dest='label', help='writes OUT/soak-BUILD-LABEL.md instead, a run kept beside the '
                    'others (the figures before a change, say), which no later run replaces')
    ap.add_argument('--inside-namespace', action='store_true', help=argparse.SUPPRESS)
    args = ap.parse_args()
    names = args.names or list(NAMES)
    unknown = [n for n in names if n not in NAMES]
    if unknown:
        ap.error('unknown soak run: ' + ' '.join(unknown))
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    sizes = SIZES['tiny' if args.tiny else args.kind]
    # A wait of a tiny run that fails ends well before ctest would end the whole run.
    timeout = 60 if args.tiny else 1800
    build = Build(ROOT, args.kind, args.build_dir)
    # One desktop for the whole run: the accessibility library keeps to the first bus it joined.
    with Desktop(build.tools_dir, accessibility=build.kind == 'linux') as desktop:
        ctx = Context(build, desktop, timeout, args.tiny)
        if args.inside_namespace:
            try:
                o = run_case('badinput', ctx, sizes)[0]
            except Exception:
                o = raised('bad input')
            print(MARK + json.dumps(vars(o)), flush=True)
            if args.kind == 'windows':
                # Its Wine server ends with the namespace: a later run must start one in its own.
                subprocess.run([WINE_PREFIX, 'end', os.environ['WINE_RUN_PREFIX']])
            return 0
        stamp = report.stamp_now(ROOT)
        preset = args.kind + ('-asan' if build.sanitized else '')
        base = report.run_files(args.out or '.', 'soak-' + preset, args.names, NAMES)
        if args.label:
            base = os.path.join(args.out or '.', 'soak-%s-%s' % (preset, args.label))
        log_name = os.path.basename(base) + '.log'
        outcomes = []
        for name in names:
            print('=== soak %s: %s' % (preset, name), flush=True)
            began = time.monotonic()
            try:
                found = [in_namespace(args)] if name == 'badinput' else run_case(name, ctx, sizes)
            except Exception:
                found = [raised(name)]
            print('=== soak %s: %s took %.1f s' % (preset, name, time.monotonic() - began), flush=True)
            for o in found:
                if o.trace:
                    print(o.trace, flush=True)
            print(soak_report.table(preset, stamp, found, log_name, args.label), flush=True)
            outcomes += found
    text = soak_report.table(preset, stamp, outcomes, log_name, args.label)
    print(text)
    if args.out and not args.tiny:
        if base == os.path.join(args.out, 'soak-' + preset):
            for path in report.partial_runs(args.out, 'soak-' + preset, NAMES):
                os.remove(path)
        report.write_run(base, text, soak_report.traces(outcomes))
        page = os.path.join(args.out, 'soak.md')
        if os.path.exists(page):
            report.update_file(page, 'runs', report.index(args.out, 'soak-*.md'))
    return 1 if any(o.faults for o in outcomes) else 0


if __name__ == '__main__':
    sys.exit(main())
