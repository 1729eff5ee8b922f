"""Back-pressure: the program as a server sends a large memo several times to a client that stops
reading and to one that reads; the window answers between the Sends and while the first is paused; then
it reads: every byte once, in order. Beside it, a plain send loop of the same lines to two readers: what
one Send to two clients must cost at least, since it is that many sends."""
import os
import socket
import tempfile
import time

from drive.process import Process
from drive.terminal import Terminal
from drive.watch import ResponseWatch
from drive import peers
from drive.until import until
from suite.payload import memo_lines
from .common import Outcome, finish

# The window may be away for one Send at most this many times as long as the plain loop's sends.
FREEZE_OVER_PLAIN = 1.5


def plain_send_seconds(ctx, lines, expected, clients):
    """Seconds a plain send loop of this build's kind takes for the lines, each then CR LF, to each of
    `clients` reading peers: the sends one Send makes while no client holds bytes back."""
    listener = peers.Listener()
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as f:
        f.write('\n'.join(lines))
    proc = Process(ctx.build.command('plain_send_loop', str(listener.port), f.name, str(clients)),
                   ctx.desktop.env)
    try:
        if not until(lambda: len(listener.connections) >= clients, 60):
            raise RuntimeError('the send loop did not connect')
        started = time.monotonic()
        listener.connections[0].sendall(b'g')
        last = max(listener.wait_bytes(len(expected), index=i, timeout=ctx.timeout) or float('inf')
                   for i in range(clients))
        if last == float('inf') or any(bytes(r) != expected for r in listener.received):
            raise AssertionError('the send loop sent something else')
        return last - started
    finally:
        proc.kill()
        listener.close()
        os.unlink(f.name)


def run(ctx, memo_count, sends, longest):
    out = Outcome('back-pressure')
    term = Terminal(ctx.build, ctx.desktop)
    try:
        lines = memo_lines(memo_count, longest=longest)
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
        reading = peers.client_from('127.0.0.3', port)
        out.check(term.wait_enabled('Отправить'), 'Send is not enabled with two clients')
        term.wait_idle(timeout=60)
        button = term.button('Отправить')
        freezes = []
        for _ in range(sends):
            term.click(button)
            # The click on the box is shown once the Send's handler has returned.
            freezes.append(term.response_ms(timeout_ms=ctx.timeout * 1000))
        got_reading = peers.receive_exactly(reading, expected, term, timeout=ctx.timeout)
        watch = ResponseWatch(term)
        watch.wait_samples(4)  # clicks answered while the paused client still holds bytes back
        watch.stop()
        got_paused = peers.receive_exactly(paused, expected, term, timeout=ctx.timeout)
        out.check(got_reading == expected, 'the reading client got %d of %d bytes, or out of order'
                  % (len(got_reading), len(expected)))
        out.check(got_paused == expected, 'the paused client got %d of %d bytes, or out of order'
                  % (len(got_paused), len(expected)))
        out.check(watch.samples and watch.timeouts == 0, 'the window did not answer while a client was paused')
        out.check(None not in freezes, 'the window did not answer after a Send')
        paused.close()
        reading.close()
        finish(term, out)
        plain = plain_send_seconds(ctx, lines, once, clients=2)
        worst = max((f for f in freezes if f is not None), default=None)
        # Judged on an optimised build only, like every time bound: the sanitizer's allocator is not the
        # plain loop's.
        if not ctx.tiny and not ctx.build.sanitized and worst is not None:
            out.check(worst <= FREEZE_OVER_PLAIN * plain * 1000,
                      'a Send held the window for %.0f ms, over %.1f times the plain loop (%.0f ms)'
                      % (worst, FREEZE_OVER_PLAIN, plain * 1000))
        out.figures.update(lines=memo_count, bytes_each=len(expected), send_freezes_ms=freezes,
                           plain_send_ms=round(plain * 1000, 1), worst_freeze_paused_ms=watch.worst,
                           reading_got=len(got_reading), paused_got=len(got_paused))
    finally:
        term.stop()
    return out
