"""Churn: rounds of connections opened and closed (half with a reset) at the program as a server; then
three clients each get one Send exactly once, the list shows just them, descriptors are back."""
import time
from collections import Counter

from drive import peers
from drive.process import Process
from drive.terminal import Terminal
from .common import Outcome, finish, wait_no_connections

SENT = b'123qweasd\r\n'  # the memo's text at start and the ending of both boxes
TOOLKIT_WAKEUP = 'anon_inode:[eventfd]'


class Round:
    """Opens `count` connections, ten at a time, and closes them, every second one with a reset; then
    waits until the server holds none of them. How many opened, the longest connect, and the round's
    time until the server let go of the last one."""

    def __init__(self, port, count, timeout):
        self.opened, self.worst_connect = 0, 0.0
        started = time.monotonic()
        for start in range(0, count, 10):
            batch = []
            for _ in range(min(10, count - start)):
                began = time.monotonic()
                try:
                    batch.append(peers.connect(port, timeout=30))
                except OSError:
                    pass
                self.worst_connect = max(self.worst_connect, time.monotonic() - began)
            self.opened += len(batch)
            for i, s in enumerate(batch):
                peers.reset(s) if (start + i) % 2 else s.close()
        self.gone = wait_no_connections(port, timeout)
        self.seconds = time.monotonic() - started


def plain_round(ctx, per_round):
    """One round against the plain accept loop with the same backlog, for scale."""
    port = peers.free_port()
    proc = Process(ctx.build.command('plain_accept_send', str(port), str(peers.free_port()), 'x'), ctx.desktop.env)
    try:
        if not peers.wait_listening(port, 60):
            raise RuntimeError('the plain loop does not listen')
        return Round(port, per_round, ctx.timeout)
    finally:
        proc.kill()


def _three_get_one_send(term, out, port):
    """Three clients connect; the list shows exactly them; each gets one Send exactly once; they leave."""
    three = [peers.client_from('127.0.0.%d' % (i + 2), port) for i in range(3)]
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and sorted(term.listed()) != ['127.0.0.2', '127.0.0.3', '127.0.0.4']:
        time.sleep(0.1)
    listed = term.listed()
    out.check(sorted(listed) == ['127.0.0.2', '127.0.0.3', '127.0.0.4'], 'the list shows %r' % listed[:10])
    term.wait_idle(timeout=60)
    term.click(term.button('Отправить'))
    for i, s in enumerate(three):
        got = peers.receive_exactly(s, SENT, term)
        out.check(got == SENT, 'client %d got %r, not one Send' % (i + 1, got[:40]))
        s.close()
    out.check(wait_no_connections(port, 60), 'the three stay open')


def run(ctx, rounds, per_round):
    out = Outcome('churn')
    plain = plain_round(ctx, per_round)
    term = Terminal(ctx.build, ctx.desktop)
    try:
        port = peers.free_port()
        if not term.serve(port):
            raise RuntimeError('the server did not start listening')
        # One small pass of everything first, so that what the program opens once on first use and
        # keeps is open before the count starts.
        out.check(Round(port, 20, ctx.timeout).gone, 'warm-up: connections stay open')
        _three_get_one_send(term, out, port)
        term.wait_idle(timeout=60)
        handles0, rss0 = term.handles(), term.process.rss_kib()
        fds0 = term.process.descriptor_targets()
        rss, seconds = [], []
        opened, worst = 0, 0.0
        cpu0 = term.process.cpu_seconds()
        for r in range(rounds):
            done = Round(port, per_round, ctx.timeout)
            out.check(done.gone, 'round %d: connections stay open' % (r + 1))
            opened += done.opened
            worst = max(worst, done.worst_connect)
            seconds.append(done.seconds)
            term.wait_idle(timeout=ctx.timeout)
            rss.append(term.process.rss_kib())
            ctx.log('churn round %d: %d connections so far, %d KiB, %.3f s' % (r + 1, opened, rss[-1], done.seconds))
        cpu = term.process.cpu_seconds() - cpu0
        _three_get_one_send(term, out, port)
        term.wait_idle(timeout=60)
        handles1 = term.handles()
        fds1 = term.process.descriptor_targets()
        grown = sorted((Counter(fds1) - Counter(fds0)).elements())
        # On Linux a thread of the toolkit's pool that runs an event loop holds a wakeup descriptor of
        # its own while it lives: it comes and goes with the thread, and is no descriptor of the program's.
        wakeups = fds1.count(TOOLKIT_WAKEUP) - fds0.count(TOOLKIT_WAKEUP) if ctx.build.kind == 'linux' else 0
        out.check(handles1 - max(wakeups, 0) == handles0,
                  'descriptors/handles %d before, %d after %s' % (handles0, handles1, grown))
        seconds.sort()
        out.figures.update(rounds=rounds, connections=opened, round_s_median=round(seconds[len(seconds) // 2], 3),
                           round_s_worst=round(seconds[-1], 3), plain_round_s=round(plain.seconds, 3),
                           worst_connect_ms=round(1000 * worst, 1),
                           plain_worst_connect_ms=round(1000 * plain.worst_connect, 1),
                           cpu_ms_per_connection=round(1000 * cpu / max(opened, 1), 3),
                           handles_before=handles0, handles_after=handles1,
                           rss_before_kib=rss0, rss_after_kib=rss[-1] if rss else rss0,
                           growth_per_round_kib=(rss[-1] - rss[0]) // (len(rss) - 1) if len(rss) > 1 else 0)
        finish(term, out)
    finally:
        term.stop()
    return out
