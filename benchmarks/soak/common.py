"""What the soak runs share: their outcome record, the program as a client of a plain peer, its
private memory watched, how fast its window must answer, and its connections on a port."""
import threading
import time
from dataclasses import dataclass, field

from drive import peers
from drive.terminal import Terminal
from suite.payload import random_chunks

# The private memory past which the log drops its oldest text, and what one slice of the log's work
# may add on top before the log sees it (the toolkits take far more per character than the text).
BUDGET_KIB = 512 * 1024
SLICE_ALLOWANCE_KIB = 32 * 1024
# The longest a click on a check box may take to show, on each build, where time bounds are judged.
ANSWER_MS = {'linux': 100, 'windows': 250}


@dataclass
class Outcome:
    name: str
    figures: dict = field(default_factory=dict)
    faults: list = field(default_factory=list)
    skipped: str = ''
    trace: str = ''  # the traceback of a case that raised

    def check(self, condition, fault):
        if not condition:
            self.faults.append(fault)
        return condition


def times_judged(ctx):
    """Time bounds are judged on full-size runs of optimised builds only: a tiny run only shows that a
    case runs, and the sanitizer's allocator is not the program's."""
    return not ctx.tiny and not ctx.build.sanitized


def check_answer(ctx, out, worst, what):
    """Judges the worst answer of a case against its build's bound, where time bounds are judged."""
    bound = ANSWER_MS[ctx.build.kind]
    if not times_judged(ctx):
        return
    if worst is None:
        out.faults.append('a click went unanswered %s' % what)
    else:
        out.check(worst <= bound, 'the window answered %s after %.0f ms at worst, over %d ms' % (what, worst, bound))


def answers(term, box, was, timeout_ms=60000):
    """Clicks the check box `box` twice, so that it is left as it was (`was`, read while the window was
    idle): the milliseconds each click took to show (None where one did not within the timeout)."""
    return [term.click_box(box, timeout_ms, was), term.click_box(box, timeout_ms, not was)]


def watched(watch, timeout_ms):
    """The figures of a ResponseWatch that has stopped: its worst answer (None, as no answer, when a
    click went unanswered), how many clicks were answered, and how many not within `timeout_ms`."""
    figures = dict(worst_answer_ms=None if watch.timeouts else watch.worst, answers=len(watch.samples),
                   unanswered=watch.timeouts)
    if watch.timeouts:
        figures['unanswered_after_s'] = timeout_ms / 1000
    return figures


def worst_of(times):
    """The longest of `times`; None, as no answer at all, when one of them is None or there are none."""
    return None if not times or None in times else max(times)


def start_client(ctx, listener):
    """The program started and connected as a client to `listener`, and idle."""
    term = Terminal(ctx.build, ctx.desktop)
    try:
        term.connect('Клиент', listener.port)
        if not listener.wait_connection(60):
            raise RuntimeError('the program did not connect')
        term.wait_idle(timeout=60)
    except Exception:
        term.stop()
        raise
    return term


def send_chunks(conn, data):
    """Sends `data` cut at random places, as a peer's writes of every size come."""
    for piece in random_chunks(data):
        conn.sendall(piece)


def wait_rested(term, port, timeout):
    """Waits until the program has read everything sent to it on `port` and then rests, clicks of a
    watch and all: under a third of a CPU for half a second. False when it does not within `timeout`."""
    deadline = time.monotonic() + timeout
    while peers.unread(port):
        if time.monotonic() > deadline:
            return False
        time.sleep(0.01)
    # The log shows what it has read for a while yet.
    while time.monotonic() < deadline:
        cpu = term.process.cpu_seconds()
        time.sleep(0.5)
        if term.process.cpu_seconds() - cpu < 0.5 / 3:
            return True
    return False


class PrivatePeak:
    """Samples the program's private memory in a thread of its own: `peak` is the highest seen of what
    is in memory or swapped out, `peak_data` of its private writable mappings, which is what a Windows
    program under Wine has committed, whether it touched it or not."""

    def __init__(self, process, interval=0.02):
        self.peak = process.private_kib()
        self.peak_data = process.status('VmData')
        self._process = process
        self._interval = interval
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        while not self._stop.wait(self._interval):
            self.peak = max(self.peak, self._process.private_kib())
            self.peak_data = max(self.peak_data, self._process.status('VmData'))

    def stop(self):
        self._stop.set()
        self._thread.join()
        return self.peak


def server_sockets(port):
    """Connections of the server on `port` that are not yet fully gone (TIME_WAIT aside)."""
    count = 0
    for local, _, state, _ in peers.tcp_entries():
        if local == port and state not in ('0A', '06'):
            count += 1
    return count


def wait_no_connections(port, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if server_sockets(port) == 0:
            return True
        time.sleep(0.002)
    return False


SANITIZER_MARKS = ('ERROR: AddressSanitizer', 'ERROR: LeakSanitizer', 'runtime error:')


def finish(term, out):
    """Closes the window as a user does: the exit code must be 0, and a sanitizer build must have
    reported nothing."""
    code = term.close()
    out.figures['exit_code'] = code
    out.check(code == 0, 'closing ended with %s' % code)
    errors = term.process.errors()
    found = [m for m in SANITIZER_MARKS if m in errors]
    out.check(not found, 'sanitizer report: ' + errors[errors.find(found[0]):][:1500] if found else '')
