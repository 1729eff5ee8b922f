"""The reporting code: the inputs a run gives and the markdown they make."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from soak import report as soak_report
from soak.common import Outcome
from suite import report
from suite.figures import Figure, number, size_in_bytes, size_of_flood, spread

STAMP = report.Stamp('2026-12-25 08:00 UTC', '0123abcdef', 'AMD EPYC, 15 CPUs, Linux 7.3.0')
TRACE = '''Traceback (most recent call last):
  File "/work/tree/benchmarks/soak.py", line 120, in main
    o = run_case(name, ctx, sizes)
RuntimeError: the edits do not take what is typed
'''


class Numbers(unittest.TestCase):
    def test_each_value_reads_as_a_reader_wants_it(self):
        for value, text in [
                (None, '–'), (0, '0'), (1000, '1000'), (1000.0, '1000'), (2341.4, '2341'), (1029, '1029'),
                (3750.0, '3750'), (99.96, '100'), (43.111111111111114, '43.1'), (0.03457515200079797, '0.0346'),
                (0.0000126, '0.0000126'), (1.26, '1.26'), (-0.5, '-0.5'), (12.0, '12')]:
            with self.subTest(value=value):
                self.assertEqual(number(value), text)

    def test_repeats_read_as_their_median_and_range(self):
        for values, text in [
                ([], '–'), ([None, None], '–'), ([5], '5'), ([2.0, 2.0, 2.0], '2'),
                ([1000, 1000, 1029], '1000 (1000–1029)'), ([0.0372, 0.0258, 0.0379], '0.0372 (0.0258–0.0379)'),
                ([2341.0, None], '2341'), ([31.5, 31.3, 31.6], '31.5 (31.3–31.6)'), ([24.9, 24.93, 24.88], '24.9')]:
            with self.subTest(values=values):
                self.assertEqual(spread(values), text)

    def test_sizes_are_in_mib_kib_or_bytes(self):
        for count, text in [(512, '512 bytes'), (65536, '64 KiB'), (1 << 20, '1 MiB'), (67108864, '64 MiB'),
                            (3065755, '2.92 MiB'), (1536, '1.5 KiB'), (None, '–')]:
            with self.subTest(count=count):
                self.assertEqual(size_in_bytes(count), text)
        self.assertEqual(size_of_flood(0.0625), '64 KiB')
        self.assertEqual(size_of_flood(8), '8 MiB')


def figure(name, size, x, unit, ours, base, notes=()):
    f = Figure(name, size, x, unit)
    for o, b in zip(ours, base):
        f.add(o, b)
    for n in notes:
        f.note(n)
    return f


class BenchmarkTable(unittest.TestCase):
    def test_rows_give_median_range_ratio_and_notes_in_one_line_each(self):
        figures = [
            figure('storm 50 in flight, accepted', '1000 clients', 1000, 'clients', [1000.0, 1000, 1029],
                   [1000, 1000, 1000]),
            figure('start-up, idle memory', 'window', 1, 'MiB', [31.5, 31.3, 31.6], [24.9, 24.9, 24.9],
                   ['a note | with a bar\nand a line break']),
            figure('held, Send to all', '10000 clients', 10000, 's', [None], [None]),
        ]
        failures = [('storm', TRACE), ('memo', 'gave no figure of the program')]
        text = report.table('Benchmarks, Linux build', STAMP, figures, failures, 3, 'bench-linux.log')
        self.assertEqual(text.splitlines(), [
            '# Benchmarks, Linux build',
            '',
            'Run of 2026-12-25 08:00 UTC at commit 0123abcdef, on AMD EPYC, 15 CPUs, Linux 7.3.0.',
            'Median (range) of 3 repeats; ratio = ours / baseline of the same repeat.',
            '',
            '| figure | size | ours | baseline | ratio | unit | notes |',
            '|---|---|---|---|---|---|---|',
            '| storm 50 in flight, accepted | 1000 clients | 1000 (1000–1029) | 1000 | 1 (1–1.03) | clients |  |',
            '| start-up, idle memory | window | 31.5 (31.3–31.6) | 24.9 | 1.27 (1.26–1.27) | MiB '
            '| a note / with a bar and a line break |',
            '| held, Send to all | 10000 clients | – | – | – | s |  |',
            '| storm | – | – | – | – | – | failed: RuntimeError: the edits do not take what is typed '
            '(traceback in bench-linux.log) |',
            '| memo | – | – | – | – | – | failed: gave no figure of the program |',
        ])

    def test_a_single_run_says_so(self):
        text = report.table('Benchmarks, Windows build', STAMP, [], [], 1, 'x.log')
        self.assertIn('One run of each; ratio = ours / baseline.', text)

    def test_the_log_beside_the_table_holds_each_whole_traceback(self):
        log = report.failure_log([('storm', TRACE), ('held', 'gave no figure of the program')])
        self.assertEqual(log, '=== storm\n' + TRACE + '=== held\ngave no figure of the program\n')


def run_record(kind, figures, repeats=3):
    return report.load_run_data(report.record('Benchmarks, %s build' % kind, STAMP, ['startup'], repeats,
                                              figures, []))


class Headline(unittest.TestCase):
    def test_each_build_gives_its_figures_at_the_largest_size_and_its_stamp(self):
        linux = [figure('receive text', '8 MiB', 8, 'MiB/s', [20, 19.6, 21.1], [16.4, 15.3, 17.4]),
                 figure('receive text', '64 MiB', 64, 'MiB/s', [89.2, 79.6, 89.4], [14.1, 13.6, 15.3]),
                 figure('start-up, idle memory', 'window', 1, 'MiB', [31.5], [24.9]),  # no headline figure
                 figure('held, accepted', '10000 clients', 10000, 'clients', [10000], [10000]),
                 figure('receive text, cost', '64 MiB', 64, 's/MiB', [0.01], [0.07])]
        windows = [figure('start-up, until shown and idle', 'window', 1, 's', [0.332], [0.123]),
                   figure('memo send', '20000 lines', 20000, 's', [None], [1.5])]
        text = report.headline([('Linux', run_record('Linux', linux), 'docs/bench-linux.md'),
                                ('Windows', run_record('Windows', windows, 1), 'docs/bench-windows.md'),
                                ('Other', None, 'docs/none.md')])
        self.assertEqual(text.splitlines(), [
            '| figure | build | size | ours | baseline | ratio |',
            '|---|---|---|---|---|---|',
            '| receive text | Linux | 64 MiB | 89.2 MiB/s | 14.1 MiB/s | 5.85 |',  # the median of the repeats' ratios
            '| held, accepted | Linux | 10000 clients | 10000 clients | 10000 clients | 1 |',
            '| start-up, until shown and idle | Windows | window | 0.332 s | 0.123 s | 2.7 |',
            '',
            '- Linux: [run of 2026-12-25 08:00 UTC](docs/bench-linux.md) at commit 0123abcdef, on AMD EPYC, '
            '15 CPUs, Linux 7.3.0; median of 3 repeats.',
            '- Windows: [run of 2026-12-25 08:00 UTC](docs/bench-windows.md) at commit 0123abcdef, on AMD EPYC, '
            '15 CPUs, Linux 7.3.0; one run of each.',
        ])

    def test_no_run_gives_a_line_saying_so(self):
        self.assertEqual(report.headline([('Linux', None, 'x')]), 'No benchmark run is recorded in docs/.\n')


class SoakTable(unittest.TestCase):
    def test_figures_read_with_their_units_and_failures_in_one_line(self):
        outcomes = [
            Outcome('churn', figures=dict(plain_round_s=0.03457515200079797, rounds=10, connections=10000,
                                          handles_before=16, handles_after=16, rss_before_kib=32904,
                                          growth_per_round_kib=43.111111111111114, exit_code=0)),
            Outcome('flood', figures=dict(bytes=67108864, seconds=1.021975913999995, worst_freeze_ms=25.338,
                                          peak_kib=202464), faults=['peak 198 MiB over the bound 95.9 MiB']),
            Outcome('back-pressure', figures=dict(send_freezes_ms=[12.5, 130, None]), faults=[report.one_line(TRACE)],
                    trace=TRACE),
            Outcome('bad input', figures={"address '', ?": 'failure box, code 2', 'cases': 47}),
            Outcome('hostile peers', skipped='no network namespace could be made here'),
        ]
        text = soak_report.table('linux-asan', STAMP, outcomes, 'soak-linux-asan.log')
        self.assertEqual(text.splitlines(), [
            '# Soak runs, Linux sanitizer build',
            '',
            'Run of 2026-12-25 08:00 UTC at commit 0123abcdef, on AMD EPYC, 15 CPUs, Linux 7.3.0.',
            '',
            '| run | result | figures |',
            '|---|---|---|',
            '| churn | passed | a round of the plain accept loop 0.0346 s; rounds 10; connections 10000; '
            'open handles before 16; after 16; memory before 32.1 MiB; growth a round 43.1 KiB; exit code 0 |',
            '| flood | FAILED: peak 198 MiB over the bound 95.9 MiB | flood 64 MiB; took 1.02 s; worst freeze 25.3 ms; '
            'peak memory 198 MiB |',
            '| back-pressure | FAILED: RuntimeError: the edits do not take what is typed '
            '(traceback in soak-linux-asan.log) | each Send held the window 12.5 ms, 130 ms, – |',
            "| bad input | passed | address '', ?: failure box, code 2; cases 47 |",
            '| hostile peers | skipped: no network namespace could be made here |  |',
        ])
        self.assertEqual(soak_report.traces(outcomes), [('back-pressure', TRACE)])


def read(path):
    with open(path) as f:
        return f.read()


class Files(unittest.TestCase):
    NAMES = ('churn', 'flood', 'badinput')

    def test_a_run_of_some_writes_files_of_its_own(self):
        for names, base in [([], 'out/soak-linux'), (['flood', 'churn'], 'out/soak-linux-churn-flood'),
                            (['badinput', 'flood', 'churn'], 'out/soak-linux')]:
            with self.subTest(names=names):
                self.assertEqual(report.run_files('out', 'soak-linux', names, self.NAMES), base)

    def test_a_run_of_all_finds_the_earlier_runs_of_some_of_its_build_only(self):
        with tempfile.TemporaryDirectory() as out:
            for name in ('soak-linux.md', 'soak-linux-flood.md', 'soak-linux-churn-flood.log',
                         'soak-linux-asan.md', 'soak-linux-asan-flood.md', 'soak-linux-notes.md'):
                open(os.path.join(out, name), 'w').close()
            found = [os.path.basename(p) for p in report.partial_runs(out, 'soak-linux', self.NAMES)]
            self.assertEqual(found, ['soak-linux-churn-flood.log', 'soak-linux-flood.md'])

    def test_a_run_writes_its_table_record_and_log_and_drops_an_older_log(self):
        with tempfile.TemporaryDirectory() as out:
            base = os.path.join(out, 'bench-linux')
            report.write_run(base, 'table\n', [('storm', TRACE)], {'figures': []})
            self.assertEqual(read(base + '.log'), '=== storm\n' + TRACE)
            report.write_run(base, 'table again\n', [], None)
            self.assertEqual(read(base + '.md'), 'table again\n')
            self.assertFalse(os.path.exists(base + '.log'))

    def test_the_index_lists_each_table_with_its_stamp(self):
        with tempfile.TemporaryDirectory() as out:
            for name, title in (('soak-windows.md', 'Soak runs, Windows build'),
                                ('soak-linux.md', 'Soak runs, Linux build')):
                with open(os.path.join(out, name), 'w') as f:
                    f.write('# %s\n\n%s\n\n| run |\n' % (title, STAMP.line()))
            self.assertEqual(report.index(out, 'soak-*.md').splitlines(), [
                '- [Soak runs, Linux build](soak-linux.md): run of 2026-12-25 08:00 UTC at commit 0123abcdef, '
                'on AMD EPYC, 15 CPUs, Linux 7.3.0',
                '- [Soak runs, Windows build](soak-windows.md): run of 2026-12-25 08:00 UTC at commit '
                '0123abcdef, on AMD EPYC, 15 CPUs, Linux 7.3.0',
            ])
            self.assertEqual(report.index(out, 'bench-*.md'), 'No such table is in docs/.\n')

    def test_a_block_between_its_marks_is_replaced_whole(self):
        text = 'head\n<!-- runs -->\nold 1\nold 2\n<!-- /runs -->\ntail\n'
        self.assertEqual(report.replace_block(text, 'runs', 'new\n'),
                         'head\n<!-- runs -->\nnew\n<!-- /runs -->\ntail\n')
        with self.assertRaises(ValueError):
            report.replace_block('no marks\n', 'runs', 'new\n')


if __name__ == '__main__':
    unittest.main()
