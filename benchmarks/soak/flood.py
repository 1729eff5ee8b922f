"""Flood: random bytes with every control byte and zero bytes, in random chunk sizes, into the program as
a client; the window answers during and after; private memory stays within the log's budget; copying
all of the log afterwards neither ends the program nor loses the newest text."""
import time

from drive import peers
from drive.watch import ResponseWatch
from suite.payload import MiB, random_bytes, shown_letters
from suite.receive import check_log
from .common import (BUDGET_KIB, SLICE_ALLOWANCE_KIB, Outcome, PrivatePeak, finish, send_chunks, start_client,
                     wait_rested)

WORST_FREEZE_MS = 500


def copy_all(term, data, out):
    """Ctrl+A, Ctrl+C in the log, as a user copies it: the clipboard must end with what came last."""
    if not out.check(term.focus(term.log()), 'the log does not take the focus'):
        return
    term.desktop.keys('ctrl+a', 'ctrl+c')
    term.wait_idle(timeout=600)
    copied = term.screen.read_clipboard()
    out.check(term.process.running(), 'copying the log ended the program')
    if not out.check(copied is not None, 'the clipboard holds no text after copying the log'):
        return
    out.figures['copied_bytes'] = len(copied)
    expected = shown_letters(data)[-1000:]
    out.check(shown_letters(copied).endswith(expected), 'the copy does not end with the bytes sent last')


def run(ctx, size_mib):
    out = Outcome('flood %g MiB' % size_mib)
    listener = peers.Listener(keep=False)
    term = None
    try:
        term = start_client(ctx, listener)
        rss0 = term.process.rss_kib()
        private0 = term.process.private_kib()
        data0 = term.process.status('VmData')
        data = random_bytes(int(size_mib * MiB))
        watch = ResponseWatch(term)
        private = PrivatePeak(term.process)
        start = time.monotonic()
        send_chunks(listener.connections[0], data)
        # The window is watched until the log has shown what was read.
        wait_rested(term, listener.port, ctx.timeout)
        watch.stop()
        idle = term.wait_idle(timeout=ctx.timeout)  # raises past the timeout: no figure then
        peak_private = private.stop()
        peak_data = private.peak_data
        after = term.response_ms()
        term.response_ms()  # and back, so the box is as it was
        peak = term.process.peak_kib()
        out.check(watch.timeouts == 0 and watch.samples, 'the window did not answer during the flood')
        out.check(after is not None, 'the window does not answer after the flood')
        # The bounds are judged at full size; a tiny run only shows that the flood runs and is shown.
        if not ctx.build.sanitized and not ctx.tiny:
            out.check(peak_private <= BUDGET_KIB + SLICE_ALLOWANCE_KIB,
                      'private memory peaked at %d KiB, over the budget of %d KiB and one slice'
                      % (peak_private, BUDGET_KIB))
            out.check(watch.worst is not None and watch.worst <= WORST_FREEZE_MS,
                      'the window froze for %s ms' % watch.worst)
        try:
            check_log(term, data)
        except AssertionError as e:
            out.faults.append(str(e))
        out.figures.update(bytes=len(data), seconds=round(idle - start, 2),
                           worst_freeze_ms=watch.worst, answer_after_ms=after,
                           rss_before_kib=rss0, private_before_kib=private0,
                           data_before_kib=data0,
                           peak_private_kib=peak_private, peak_data_kib=peak_data, peak_rss_kib=peak,
                           log_characters=term.log_length())
        copy_all(term, data, out)
        out.figures['peak_rss_after_copy_kib'] = term.process.peak_kib()
        finish(term, out)
    finally:
        if term:
            term.stop()
        listener.close()
    return out
