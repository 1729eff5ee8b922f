"""Hostile peers: connections that never send, reset at once, half-close, send one byte at a time
slowly, or send 1 MiB without a line break; meanwhile a normal client is served, a Send reaches every
peer that stays and Disconnect closes every one."""
import socket
import threading
import time

from drive import peers
from drive.terminal import Terminal
from drive.watch import ResponseWatch
from .common import Outcome, finish, wait_no_connections

SENT = b'123qweasd\r\n'
NORMAL = b'normal-client-line\r\n'
WORST_FREEZE_MS = 500


def _slow(port, stop, count, sent):
    s = peers.client_from('127.0.0.5', port)
    # Each byte leaves at once. Without this the system holds a byte back until the previous one is
    # acknowledged, and the close, a reset since this peer never reads what Send brings it, throws
    # away whatever was still held: the program never got those bytes.
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    for i in range(count):
        if stop.is_set():
            break
        s.sendall(b'%d' % (i % 10))
        sent.append(i % 10)
        time.sleep(0.02)
    s.close()


def _closed_by_peer(sock, timeout):
    """True once the program has ended this connection (orderly or by reset)."""
    sock.settimeout(timeout)
    try:
        while sock.recv(1 << 16):
            pass
        return True
    except ConnectionResetError:
        return True
    except OSError:
        return False


def run(ctx, long_line_bytes, slow_bytes):
    out = Outcome('hostile peers')
    term = Terminal(ctx.build, ctx.desktop)
    stop = threading.Event()
    try:
        port = peers.free_port()
        if not term.serve(port):
            raise RuntimeError('the server did not start listening')
        silent = [peers.client_from('127.0.0.6', port) for _ in range(5)]
        for _ in range(20):
            peers.reset(peers.client_from('127.0.0.7', port))
        half = peers.client_from('127.0.0.8', port)
        half.sendall(b'half-closed\r\n')
        half.shutdown(socket.SHUT_WR)
        slow_sent = []
        slow = threading.Thread(target=_slow, args=(port, stop, slow_bytes, slow_sent), daemon=True)
        slow.start()
        long_line = peers.client_from('127.0.0.9', port)
        sender = threading.Thread(target=long_line.sendall, args=(b'x' * long_line_bytes,), daemon=True)
        sender.start()
        watch = ResponseWatch(term)
        normal = peers.client_from('127.0.0.10', port)
        deadline = time.monotonic() + ctx.timeout
        while time.monotonic() < deadline and '127.0.0.10' not in term.listed():
            time.sleep(0.1)
        normal.sendall(NORMAL)
        watch.pause()  # the box it clicks chooses the line end that Send adds
        term.click(term.button('Отправить'))
        staying = silent + [long_line, normal]
        got = [peers.receive_exactly(s, SENT, timeout=60) for s in staying]
        watch.resume()
        slow.join(ctx.timeout)
        sender.join(ctx.timeout)
        watch.stop()  # its clicks would keep the program busy
        term.wait_idle(timeout=ctx.timeout)
        got = [g + peers.drain(s) for g, s in zip(got, staying)]
        reached = sum(g == SENT for g in got)
        out.check(reached == len(staying), 'a Send reached %d of %d staying peers once' % (reached, len(staying)))
        log = term.text(term.log())
        out.check(NORMAL.strip().decode() in log, "the normal client's line is not in the log")
        out.check('half-closed' in log, "the half-closed client's line is not in the log")
        slow_text = ''.join(str(d) for d in slow_sent)
        # Only the slow client sends digits.
        out.check(''.join(c for c in log if c.isdigit()) == slow_text,
                  "the slow client's bytes are not all in the log, in order")
        out.check(log.count('x') >= long_line_bytes, 'the long line is not all in the log')
        out.check(watch.samples and watch.timeouts == 0, 'the window did not answer meanwhile')
        if not ctx.tiny and not ctx.build.sanitized:
            out.check(watch.worst is not None and watch.worst <= WORST_FREEZE_MS,
                      'the window froze for %s ms' % watch.worst)
        term.click(term.button('Отключить'))
        closed = sum(_closed_by_peer(s, 60) for s in staying)
        out.check(closed == len(staying), 'Disconnect closed %d of %d staying peers' % (closed, len(staying)))
        for s in staying + [half]:
            s.close()
        out.check(wait_no_connections(port, 60), 'connections stay open after their peers left')
        term.wait_idle(timeout=60)
        out.figures.update(worst_freeze_ms=watch.worst, send_reached=reached, disconnect_closed=closed,
                           staying=len(staying), log_characters=len(log), peak_rss_kib=term.process.peak_kib())
        finish(term, out)
    finally:
        stop.set()
        term.stop()
    return out
