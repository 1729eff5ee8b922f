"""Text at the loopback's full speed into the program as a client, for a minute, while the "n" box is
clicked every 100 ms: the program's private memory stays within the log's budget, the window answers,
and the log ends with the last bytes sent. A program whose memory passes MEMORY_LIMIT_KIB is ended
there, and what it had reached by then is the figure."""
import select
import threading
import time

from drive import peers
from drive.process import StillBusy
from drive.watch import ResponseWatch
from suite.figures import size_in_bytes
from suite.payload import MiB, text_lines
from suite.receive import check_log
from .common import (BUDGET_KIB, SLICE_ALLOWANCE_KIB, Outcome, PrivatePeak, check_answer, finish, start_client,
                     wait_rested, watched)

MEMORY_LIMIT_KIB = 2 << 20
# A click not shown by then counts as unanswered.
ANSWER_TIMEOUT_MS = 60000
# How long the program may take to show what it read once the peer has stopped.
CATCH_UP_S = 300
PIECE = 65536


class Pour:
    """Sends lines of text as fast as the program takes them for `seconds` (or until `most` bytes are
    sent), in a thread of its own, then one last line of its own; `stop` ends it early, without that
    line."""

    def __init__(self, conn, seconds, most=None):
        self.block = text_lines(MiB)
        self.sent = 0
        self.last = b''  # the last bytes sent, once it has ended
        self._conn = conn
        self._seconds = seconds
        self._most = most
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _send(self, data):
        """Sends as much of `data` as the program takes before the stop; the bytes sent."""
        at = 0
        while at < len(data) and not self._stop.is_set():
            if select.select([], [self._conn], [], 0.1)[1]:
                at += self._conn.send(data[at:at + PIECE])
        return at

    def _run(self):
        started = time.monotonic()
        view = memoryview(self.block)
        at = 0
        while (not self._stop.is_set() and time.monotonic() - started < self._seconds
               and (self._most is None or self.sent < self._most)):
            n = self._send(view[at:at + PIECE])
            at = (at + n) % len(self.block)
            self.sent += n
        self.seconds = time.monotonic() - started
        end = b'the last line, after %d bytes\r\n' % self.sent
        twice = self.block + self.block
        self.last = twice[len(self.block) + at - 4000:len(self.block) + at] + end
        self.sent += self._send(end)

    def running(self):
        return self._thread.is_alive()

    def stop(self):
        self._stop.set()
        self._thread.join()


def run(ctx, seconds, most=None):
    out = Outcome('%g s of text at full speed' % seconds if most is None else
                  'text at full speed, %s at most' % size_in_bytes(most))
    listener = peers.Listener(keep=False)
    term = None
    try:
        term = start_client(ctx, listener)
        private = PrivatePeak(term.process)
        watch = ResponseWatch(term, timeout_ms=ANSWER_TIMEOUT_MS)
        pour = Pour(listener.connections[0], seconds, most)
        while pour.running() and private.peak <= MEMORY_LIMIT_KIB:
            time.sleep(0.05)
        over = private.peak > MEMORY_LIMIT_KIB
        pour.stop()
        caught_up = not over and wait_rested(term, listener.port, CATCH_UP_S)
        watch.stop()
        ended = None
        if over:
            ended = 'at %d MiB of private memory, %.1f s into the pour' % (private.peak >> 10, pour.seconds)
        elif not caught_up:
            ended = 'still busy %d s after the pour' % CATCH_UP_S
        else:
            try:
                term.wait_idle(timeout=60)
            except StillBusy:
                caught_up = False
                ended = 'still busy after the watch had stopped'
        peak = private.stop()
        out.figures.update(watched(watch, ANSWER_TIMEOUT_MS))
        check_answer(ctx, out, out.figures['worst_answer_ms'], 'during the pour')
        if not ctx.tiny:
            out.check(peak <= BUDGET_KIB + SLICE_ALLOWANCE_KIB and not over,
                      'private memory peaked at %d KiB, over the budget of %d KiB and one slice' % (peak, BUDGET_KIB))
        out.figures.update(poured_s=round(pour.seconds, 1), sent_bytes=pour.sent,
                           mib_per_s=round(pour.sent / MiB / pour.seconds, 1),
                           peak_private_kib=peak, peak_data_kib=private.peak_data)
        if ended:
            out.figures['ended'] = ended
        if caught_up:
            try:
                check_log(term, pour.last)
            except AssertionError as e:
                out.faults.append(str(e))
            out.figures['log_characters'] = term.log_length()
            finish(term, out)
        elif not ctx.tiny:
            out.faults.append('ended before the log had shown the last bytes sent')
    finally:
        if term:
            term.stop()
        listener.close()
    return out
