"""Two Sends of a large memo, the program as a server of two plain reading clients, while the "n" box is
clicked every 100 ms: both clients get every line of both Sends once and in order, and the window
answers meanwhile. Each Send is pressed with the box as it was found, but the box chooses the line end:
a program that reads it again while a Send's lines go may end some in CR alone ("r" stays on, so the
lines can always be told apart), and how many it did is given."""
import re
import threading
import time

from drive import peers
from drive.terminal import Terminal
from drive.until import until
from drive.watch import ResponseWatch
from suite.payload import memo_lines
from .common import Outcome, check_answer, finish, times_judged, watched

SENDS = 2
# A second click on Send this soon after the first would be a double click.
DOUBLE_CLICK_S = 0.6
# A click not shown by then counts as unanswered; a Send that holds the window for all of one Send
# (minutes under Wine) is still timed.
ANSWER_TIMEOUT_MS = 300000


class Reader:
    """A plain client of the program that reads in a thread of its own until `ends` line ends (each
    has one CR) have come, or the program closes."""

    def __init__(self, source, port, ends):
        self.sock = peers.client_from(source, port)
        self.got = bytearray()
        self.ends = ends
        self.done_at = None
        self._seen = 0
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        while self._seen < self.ends:
            try:
                data = self.sock.recv(1 << 20)
            except OSError:
                return
            if not data:
                return
            self.got += data
            self._seen += data.count(b'\r')
        self.done_at = time.monotonic()

    def wait(self, timeout):
        self._thread.join(timeout)
        return self.done_at is not None

    def close(self):
        self.sock.close()


def as_sent(got, lines):
    """(whether `got` is every line of each Send once and in order, each ended by CR LF or CR; how many
    ended by CR alone)."""
    parts = re.split(rb'\r\n|\r', bytes(got))
    whole = parts[-1] == b'' and parts[:-1] == [line.encode() for line in lines] * SENDS
    return whole, bytes(got).count(b'\r') - bytes(got).count(b'\r\n')


def run(ctx, memo_count, longest):
    out = Outcome('%d Sends of a memo of %d lines to two clients' % (SENDS, memo_count))
    term = None
    readers = []
    try:
        term = Terminal(ctx.build, ctx.desktop)
        lines = memo_lines(memo_count, longest=longest)
        if not term.paste_into_memo('\n'.join(lines).encode(), timeout=ctx.timeout):
            raise RuntimeError('the memo does not show the pasted lines')
        port = peers.free_port()
        if not term.serve(port):
            raise RuntimeError('the server did not start listening')
        readers = [Reader(source, port, memo_count * SENDS) for source in ('127.0.0.2', '127.0.0.3')]
        if not term.wait_enabled('Отправить'):
            raise RuntimeError('Send is not enabled with two clients')
        term.wait_idle(timeout=60)
        term.refresh()
        button, box = term.button('Отправить'), term.check_box('n')
        checked = term.screen.checked(box)
        start = time.monotonic()
        term.click(button)
        # Its clicks come after the Send's; given the box and its state, it starts without reading the
        # window.
        watch = ResponseWatch(term, timeout_ms=ANSWER_TIMEOUT_MS, box=box, checked=checked)
        # The second Send once the first has begun, as a user presses it again, with the box as the
        # first found it.
        until(lambda: readers[0].got, ctx.timeout)
        time.sleep(max(0.0, start + DOUBLE_CLICK_S - time.monotonic()))
        if not watch.pause(timeout=ANSWER_TIMEOUT_MS / 1000):
            raise RuntimeError('the window did not answer the clicks during the first Send')
        term.click(button)
        watch.resume()
        received = all(r.wait(max(1.0, start + ctx.timeout - time.monotonic())) for r in readers)
        watch.stop()
        seconds = max((r.done_at for r in readers if r.done_at), default=start) - start
        out.figures.update(watched(watch, ANSWER_TIMEOUT_MS))
        check_answer(ctx, out, out.figures['worst_answer_ms'], 'during the Sends')
        if times_judged(ctx):
            out.check(watch.samples, 'the window was not clicked during the Sends')
        term.wait_idle(timeout=ctx.timeout)
        got = []
        for r in readers:
            r.got += peers.drain(r.sock)
            got.append(as_sent(r.got, lines))
        out.check(received and all(whole for whole, _ in got),
                  'a client did not get every line of both Sends once and in order (%s of %d bytes)'
                  % (', '.join(str(len(r.got)) for r in readers), SENDS * sum(len(line) + 2 for line in lines)))
        out.figures.update(lines=memo_count, sends=SENDS, seconds=round(seconds, 2),
                           client_got=[len(r.got) for r in readers], ended_by_cr=[cr for _, cr in got])
        finish(term, out)
    finally:
        for r in readers:
            r.close()
        if term:
            term.stop()
    return out
