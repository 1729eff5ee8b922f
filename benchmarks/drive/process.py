"""The program under test as a process: start, the figures the system keeps of it, idleness, end."""
import os
import subprocess
import tempfile
import time


class StillBusy(RuntimeError):
    """A wait for idleness ran out: what was measured would be the timeout, not the program."""


class Ended(RuntimeError):
    """The program ended while something of it was waited for."""


def _read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ''


class Process:
    """A started program. `argv` runs it; under Wine the process that shows the windows is the one
    started (the loader replaces itself with the Windows program), so the figures are its own."""

    def __init__(self, argv, env, cwd=None, stdout=subprocess.DEVNULL):
        self.home = tempfile.TemporaryDirectory(prefix='tcpterm-home-')
        env = dict(env, HOME=self.home.name, XDG_RUNTIME_DIR=self.home.name)
        self._stderr = open(os.path.join(self.home.name, 'stderr.txt'), 'w+b')
        self.popen = subprocess.Popen(argv, env=env, cwd=cwd or self.home.name,
                                      stdout=stdout, stderr=self._stderr)
        self.pid = self.popen.pid
        self.started = time.monotonic()

    def status(self, field):
        """A field of /proc/PID/status in KiB (VmRSS, VmHWM), or 0 once the process is gone."""
        for line in _read('/proc/%d/status' % self.pid).splitlines():
            if line.startswith(field + ':'):
                return int(line.split()[1])
        return 0

    def rss_kib(self):
        return self.status('VmRSS')

    def peak_kib(self):
        return self.status('VmHWM')

    def private_kib(self):
        """Its private memory: anonymous pages in memory and swapped out, which is what Wine reports
        to a Windows program as its private bytes and the Linux build counts as its own."""
        return self.status('RssAnon') + self.status('VmSwap')

    def cpu_seconds(self):
        """CPU time of all its threads so far (nanosecond clock of the scheduler)."""
        total = 0
        try:
            tasks = os.listdir('/proc/%d/task' % self.pid)
        except OSError:
            return 0.0
        for task in tasks:
            fields = _read('/proc/%d/task/%s/schedstat' % (self.pid, task)).split()
            if fields:
                total += int(fields[0])
        return total / 1e9

    def descriptors(self):
        try:
            return len(os.listdir('/proc/%d/fd' % self.pid))
        except OSError:
            return -1

    def descriptor_targets(self):
        """What each open descriptor refers to (files, sockets, pipes)."""
        targets = []
        try:
            for fd in os.listdir('/proc/%d/fd' % self.pid):
                try:
                    targets.append(os.readlink('/proc/%d/fd/%s' % (self.pid, fd)))
                except OSError:
                    pass
        except OSError:
            pass
        return targets

    def wait_idle(self, quiet=0.15, busy_share=0.02, timeout=600.0):
        """Waits until the process has used under `busy_share` of one CPU for `quiet` seconds; the
        monotonic time at which that quiet stretch began. A process still busy after `timeout`
        seconds raises StillBusy, one that ended raises Ended: neither is ever taken for idle."""
        step = 0.01
        started = time.monotonic()
        deadline = started + timeout
        samples = [(started, self.cpu_seconds())]
        while True:
            time.sleep(step)
            if not self.running():
                raise Ended('the program ended (exit code %s) while it was waited for' % self.popen.poll())
            samples.append((time.monotonic(), self.cpu_seconds()))
            now, cpu = samples[-1]
            while len(samples) > 2 and now - samples[1][0] >= quiet:
                samples.pop(0)
            first_time, first_cpu = samples[0]
            if now - first_time >= quiet and cpu - first_cpu <= busy_share * (now - first_time):
                return first_time
            if now >= deadline:
                share = (cpu - first_cpu) / max(now - first_time, 1e-9)
                raise StillBusy('the program was still busy after %.0f s (%.0f%% of a CPU)'
                                % (now - started, 100 * share))

    def running(self):
        return self.popen.poll() is None

    def wait_exit(self, timeout):
        """Exit code once ended, None when it still runs after `timeout` seconds."""
        try:
            return self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def errors(self):
        """What it wrote on stderr (after it ended)."""
        if self._stderr.closed:
            return self._errors
        self._stderr.seek(0)
        return self._stderr.read().decode(errors='replace')

    def kill(self):
        """Ends it if it still runs; what it wrote on stderr stays readable through errors()."""
        if self.running():
            self.popen.kill()
        self.popen.wait()
        if not self._stderr.closed:
            self._errors = self.errors()
            self._stderr.close()
            self.home.cleanup()
