"""Churn: rounds of connections opened and closed (half with a reset) at the program as a server; then
three clients each get one Send exactly once, the list shows just them, descriptors are back."""
import time
from collections import Counter

from drive import peers
from drive.process import Process
from drive.terminal import Terminal
from .common import Outcome, finish, client_from, receive_exactly, wait_no_connections

SENT = b'123qweasd\r\n'  # the memo's text at start and the ending of both boxes


def _round(port, count):
    """Opens `count` connections, ten at a time, and closes them; every second one with a reset."""
    opened = 0
    for start in range(0, count, 10):
        batch = []
        for _ in range(min(10, count - start)):
            try:
                batch.append(peers.connect(port, timeout=30))
            except OSError:
                pass
        opened += len(batch)
        for i, s in enumerate(batch):
            peers.reset(s) if (start + i) % 2 else s.close()
    return opened


def plain_round_seconds(ctx, per_round):
    """One round against the plain accept loop with the same backlog, for scale."""
    port = peers.free_port()
    proc = Process(ctx.build.command('plain_accept_send', str(port), str(peers.free_port()), 'x'), ctx.desktop.env)
    try:
        if not peers.wait_listening(port, 60):
            return None
        started = time.monotonic()
        _round(port, per_round)
        return time.monotonic() - started
    finally:
        proc.kill()


def _three_get_one_send(term, out, port):
    """Three clients connect; the list shows exactly them; each gets one Send exactly once; they leave."""
    three = [client_from('127.0.0.%d' % (i + 2), port) for i in range(3)]
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and sorted(term.listed()) != ['127.0.0.2', '127.0.0.3', '127.0.0.4']:
        time.sleep(0.1)
    listed = term.listed()
    out.check(sorted(listed) == ['127.0.0.2', '127.0.0.3', '127.0.0.4'], 'the list shows %r' % listed[:10])
    term.wait_idle(timeout=60)
    term.click(term.button('Отправить'))
    for i, s in enumerate(three):
        got = receive_exactly(s, SENT, term)
        out.check(got == SENT, 'client %d got %r, not one Send' % (i + 1, got[:40]))
        s.close()
    out.check(wait_no_connections(port, 60), 'the three stay open')


def run(ctx, rounds, per_round):
    out = Outcome('churn')
    out.figures['plain_round_seconds'] = plain_round_seconds(ctx, per_round)
    term = Terminal(ctx.build, ctx.desktop)
    try:
        port = peers.free_port()
        if not term.serve(port):
            raise RuntimeError('the server did not start listening')
        # One small pass of everything first, so that what the program opens once on first use and
        # keeps (the Linux build opens one eventfd on its first churn) is open before the count starts.
        _round(port, 20)
        out.check(wait_no_connections(port, ctx.timeout), 'warm-up: connections stay open')
        _three_get_one_send(term, out, port)
        term.wait_idle(timeout=60)
        handles0, rss0 = term.handles(), term.process.rss_kib()
        fds0 = term.process.descriptor_targets()
        rss = []
        opened = 0
        started = time.monotonic()
        for r in range(rounds):
            opened += _round(port, per_round)
            out.check(wait_no_connections(port, ctx.timeout), 'round %d: connections stay open' % (r + 1))
            term.wait_idle(timeout=ctx.timeout)
            rss.append(term.process.rss_kib())
            ctx.log('churn round %d: %d connections so far, %d KiB, %.0f s' % (r + 1, opened, rss[-1],
                                                                              time.monotonic() - started))
        _three_get_one_send(term, out, port)
        term.wait_idle(timeout=60)
        handles1 = term.handles()
        grown = sorted((Counter(term.process.descriptor_targets()) - Counter(fds0)).elements())
        out.check(handles1 == handles0, 'descriptors/handles %d before, %d after %s' % (handles0, handles1, grown))
        out.figures.update(rounds=rounds, connections=opened, handles_before=handles0, handles_after=handles1,
                           seconds=round(time.monotonic() - started), rss_before_kib=rss0, rss_after_kib=rss[-1] if rss else rss0,
                           growth_per_round_kib=(rss[-1] - rss[0]) / (len(rss) - 1) if len(rss) > 1 else 0)
        finish(term, out)
    finally:
        term.stop()
    return out
