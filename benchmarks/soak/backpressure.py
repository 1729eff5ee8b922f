"""Back-pressure: the program as a server sends several MiB to a client that stops reading and to one
that reads; the window answers while the first is paused; then it reads: every byte once, in order."""
import socket

from drive.terminal import Terminal
from drive.watch import ResponseWatch
from drive import peers
from suite.payload import memo_lines
from .common import Outcome, finish, client_from, receive_exactly


def run(ctx, memo_count, sends):
    out = Outcome('back-pressure')
    term = Terminal(ctx.build, ctx.desktop)
    try:
        lines = memo_lines(memo_count)
        once = ''.join(line + '\r\n' for line in lines).encode()
        expected = once * sends
        if not term.paste_into_memo('\n'.join(lines).encode(), timeout=ctx.timeout):
            raise RuntimeError('the memo does not show the pasted lines')
        port = peers.free_port()
        if not term.serve(port):
            raise RuntimeError('the server did not start listening')
        paused = socket.socket()
        paused.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        paused.bind(('127.0.0.2', 0))
        paused.connect((peers.LOOPBACK, port))
        reading = client_from('127.0.0.3', port)
        out.check(term.wait_enabled('Отправить'), 'Send is not enabled with two clients')
        term.wait_idle(timeout=60)
        button = term.button('Отправить')
        for _ in range(sends):
            term.click(button)
        got_reading = receive_exactly(reading, expected, term, timeout=ctx.timeout)
        watch = ResponseWatch(term)
        watch.wait_samples(4)  # clicks answered while the paused client still holds bytes back
        watch.stop()
        got_paused = receive_exactly(paused, expected, term, timeout=ctx.timeout)
        out.check(got_reading == expected, 'the reading client got %d of %d bytes, or out of order'
                  % (len(got_reading), len(expected)))
        out.check(got_paused == expected, 'the paused client got %d of %d bytes, or out of order'
                  % (len(got_paused), len(expected)))
        out.check(watch.samples and watch.timeouts == 0, 'the window did not answer while a client was paused')
        out.figures.update(bytes_each=len(expected), worst_freeze_ms=watch.worst,
                           reading_got=len(got_reading), paused_got=len(got_paused))
        paused.close()
        reading.close()
        finish(term, out)
    finally:
        term.stop()
    return out
