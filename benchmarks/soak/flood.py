"""Flood: random bytes with every control byte and zero bytes, in random chunk sizes, into the program as
a client; the window answers during and after; peak memory stays bounded by the log's cap."""
import time

from drive import peers
from drive.terminal import Terminal
from drive.watch import ResponseWatch
from suite.figures import size_in_bytes
from suite.payload import MiB, random_bytes, random_chunks
from suite.receive import check_log
from .common import Outcome, finish

# The log keeps at most 8 Mi characters of two bytes each; whatever it holds on top of that (layout,
# the undo-free document's blocks) is allowed four times that text, however long the flood.
LOG_CAP_BYTES = 8 * MiB * 2


def run(ctx, size_mib):
    out = Outcome('flood')
    listener = peers.Listener(keep=False)
    term = Terminal(ctx.build, ctx.desktop)
    try:
        term.connect('Клиент', listener.port)
        out.check(listener.wait_connection(60), 'the program did not connect')
        term.wait_idle(timeout=60)
        rss0 = term.process.rss_kib()
        data = random_bytes(int(size_mib * MiB))
        watch = ResponseWatch(term)
        start = time.monotonic()
        for piece in random_chunks(data):
            listener.connections[0].sendall(piece)
        while peers.unread(listener.port):
            time.sleep(0.01)
        watch.stop()
        idle = term.wait_idle(timeout=ctx.timeout)  # raises past the timeout: no figure then
        after = term.response_ms()
        term.response_ms()  # and back, so the box is as it was
        peak = term.process.peak_kib()
        bound = rss0 + 4 * LOG_CAP_BYTES // 1024
        out.check(watch.timeouts == 0 and watch.samples, 'the window did not answer during the flood')
        out.check(after is not None, 'the window does not answer after the flood')
        # The bound is judged at full size; a tiny run only shows that the flood runs and is shown.
        if not ctx.build.sanitized and not ctx.tiny:
            out.check(peak <= bound, 'peak %s over the bound %s' % (size_in_bytes(peak * 1024), size_in_bytes(bound * 1024)))
        try:
            check_log(term, data)
        except AssertionError as e:
            out.faults.append(str(e))
        out.figures.update(bytes=len(data), seconds=idle - start,
                           worst_freeze_ms=watch.worst, answer_after_ms=after,
                           rss_before_kib=rss0, peak_kib=peak, bound_kib=bound)
        finish(term, out)
    finally:
        term.stop()
        listener.close()
    return out
