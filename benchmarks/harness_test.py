"""Checks of the harness itself: its wait for an idle program ends when the program is idle, not
before and not at its timeout, on both builds (a Windows program under Wine too).
  harness_test.py linux|windows [--build-dir DIR]"""
import argparse
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from drive.desktop import Desktop
from drive.process import Ended, Process, StillBusy
from drive.terminal import Build, Terminal

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = None


class IdleWait(unittest.TestCase):
    def busy(self, ms):
        """busy_then_idle spinning for `ms` (for ever when negative), once it spins."""
        proc = Process(build.command('busy_then_idle', str(ms)), dict(os.environ), stdout=subprocess.PIPE)
        self.addCleanup(proc.kill)
        self.assertEqual(proc.popen.stdout.readline().strip(), b'spinning')
        return proc

    def test_a_program_busy_for_a_while_is_idle_once_that_is_over(self):
        proc = self.busy(1500)
        spinning = time.monotonic()
        idle = proc.wait_idle(timeout=60)
        self.assertGreater(idle - spinning, 1.5 - 0.1)
        self.assertLess(idle - spinning, 1.5 + 5)

    def test_a_program_that_stays_busy_fails_the_wait(self):
        proc = self.busy(-1)
        with self.assertRaises(StillBusy):
            proc.wait_idle(timeout=2)

    def test_a_program_that_ended_fails_the_wait(self):
        proc = self.busy(-1)
        proc.popen.kill()
        with self.assertRaises(Ended):
            proc.wait_idle(timeout=30)

    def test_the_program_is_idle_with_the_pointer_where_a_click_left_it(self):
        # Under Wine a pointer resting on a check box is polled for hover and would keep the program
        # from ever looking idle.
        with Desktop(build.tools_dir, accessibility=build.kind == 'linux') as desktop:
            term = Terminal(build, desktop)
            self.addCleanup(term.stop)
            term.click(term.check_box('r'))
            started = time.monotonic()
            term.wait_idle(timeout=30)
            self.assertLess(time.monotonic() - started, 30)
            self.assertFalse(term.screen.checked(term.check_box('r')))  # the click was taken


def main():
    global build
    ap = argparse.ArgumentParser()
    ap.add_argument('kind', choices=('linux', 'windows'))
    ap.add_argument('--build-dir')
    args, rest = ap.parse_known_args()
    build = Build(ROOT, args.kind, args.build_dir)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == '__main__':
    main()
