"""Storm: N clients connect to the program (server role) and to a plain accept loop with the same
backlog, one at a time or 50 connects in flight; then one Send goes to all of them."""
import socket
import time

from drive import peers
from drive.process import Process
from drive.terminal import Terminal
from drive.watch import ResponseWatch
from .figures import Figure

MEMO_TEXT = '123qweasd'  # what the memo holds at start: Send sends it and "\r\n"


class Server:
    """The program or the plain loop, listening on a port of its own."""

    def __init__(self, ctx, ours):
        self.port = peers.free_port()
        self.term = None
        if ours:
            self.term = Terminal(ctx.build, ctx.desktop)
            self.proc = self.term.process
            try:
                self.term.serve(self.port)
            except Exception:
                self.stop()
                raise
        else:
            self.control = peers.free_port()
            self.proc = Process(ctx.build.command('plain_accept_send', str(self.port), str(self.control), MEMO_TEXT),
                                ctx.desktop.env)
        try:
            if not peers.wait_listening(self.port, 60):
                raise RuntimeError('the server does not listen')
            self.wait_idle(timeout=60)
        except Exception:
            self.stop()
            raise

    def wait_idle(self, timeout):
        return (self.term or self.proc).wait_idle(timeout=timeout)

    def accepted(self):
        conns, queue, _ = peers.established(self.port)
        return max(0, conns - queue)

    def nothing_to_take(self):
        """No connection waits in the listener's queue or in its handshake."""
        _, queue, handshakes = peers.established(self.port)
        return queue == 0 and handshakes == 0

    def send(self):
        """Presses Send (or tells the plain loop to send); the monotonic time of the press."""
        if self.term:
            button = self.term.button('Отправить')
            t = time.monotonic()
            self.term.click(button)
            return t
        t = time.monotonic()
        socket.create_connection((peers.LOOPBACK, self.control)).close()
        return t

    def stop(self):
        if self.term:
            self.term.stop()
        else:
            self.proc.kill()


def wait_accepted(server, storm, count, deadline):
    """Waits until `count` are accepted, or until every connect has ended on the clients' side and no
    connection is left for the server to take; what it has then is final. Past the deadline, what it
    has by then. Answers the count and why the wait ended: 'all', 'connects ended' or 'deadline'."""
    while time.monotonic() < deadline:
        if server.accepted() >= count:
            return server.accepted(), 'all'
        if storm.connects_ended() and server.nothing_to_take():
            return server.accepted(), 'connects ended'
        time.sleep(0.02)
    return server.accepted(), 'deadline'


def storm_once(ctx, count, in_flight, ours, send=True, deadline_s=None):
    """One storm; a dict of what it showed."""
    server = Server(ctx, ours)
    out = {}
    try:
        watch = ResponseWatch(server.term, interval=0.1) if server.term else None
        cpu0 = server.proc.cpu_seconds()
        rss0 = server.proc.rss_kib()
        storm = peers.Storm(ctx.build.tool('storm'), server.port, count, in_flight,
                            connect_timeout_ms=int(1000 * (deadline_s or ctx.timeout)))
        try:
            start = storm.started
            deadline = start + (deadline_s or ctx.timeout)
            accepted, out['end'] = wait_accepted(server, storm, count, deadline)
            # The watch's own clicks would keep the program busy.
            out['worst_ms'] = watch.stop().worst if watch else None
            idle = server.wait_idle(timeout=max(1.0, deadline - time.monotonic()))
            out['accepted'] = accepted
            out['seconds'] = idle - start
            out['complete'] = accepted >= count
            cpu = server.proc.cpu_seconds() - cpu0
            out['cpu_ms_per_accept'] = 1000 * cpu / accepted if accepted else None
            out['rss_per_client_kib'] = (server.proc.rss_kib() - rss0) / accepted if accepted else None
            if server.term:
                out['listed'] = len(server.term.listed())
                out['answer_ms'] = server.term.response_ms()
            if send and out['complete']:
                storm.wait_connected()
                pressed = server.send()
                exact, more, less, last = storm.expect(len(MEMO_TEXT) + 2, ctx.send_grace_ms)
                out['send_seconds'] = last - pressed if last else None
                out['send_exact'] = exact
                out['send_wrong'] = more + less
        finally:
            storm.close()
    finally:
        server.stop()
    return out


MODES = ((1, 'one at a time'), (50, '50 in flight'))


def end_note(end, deadline_s):
    """Why a storm ended before all its clients were accepted."""
    if end == 'deadline':
        return 'not all accepted within the deadline of %d s' % deadline_s
    return 'not all accepted: every connect had ended (refused or timed out) first'


def run(ctx, counts, repeats):
    figures = []
    # A tiny run shows that a storm runs: both modes are the same code.
    for in_flight, mode in MODES[1:] if ctx.tiny else MODES:
        for count in counts:
            t = Figure('storm %s, until all listed' % mode, '%d clients' % count, count, 's')
            cpu = Figure('storm %s, CPU per accept' % mode, '%d clients' % count, count, 'ms')
            acc = Figure('storm %s, accepted' % mode, '%d clients' % count, count, 'clients', higher_is_better=True)
            freeze = Figure('storm %s, worst freeze' % mode, '%d clients' % count, count, 'ms')
            send = Figure('send to all after storm %s' % mode, '%d clients' % count, count, 's')
            for i in range(repeats):
                ours = storm_once(ctx, count, in_flight, ours=True, deadline_s=ctx.storm_deadline)
                base = storm_once(ctx, count, in_flight, ours=False, deadline_s=ctx.storm_deadline)
                t.add(ours['seconds'], base['seconds'])
                cpu.add(ours['cpu_ms_per_accept'], base['cpu_ms_per_accept'])
                acc.add(ours['accepted'], base['accepted'])
                freeze.add(ours['worst_ms'])
                if 'send_seconds' in ours and 'send_seconds' in base:
                    send.add(ours['send_seconds'], base['send_seconds'])
                    if ours['send_wrong']:
                        send.note('%d clients got the Send not exactly once' % ours['send_wrong'])
                if not ours['complete']:
                    acc.note(end_note(ours['end'], ctx.storm_deadline))
                if ours.get('listed') != ours['accepted']:
                    t.note('a repeat listed %s of the %d it accepted' % (ours.get('listed'), ours['accepted']))
                ctx.log('storm %s %d: %.2f s, %d accepted, listed %s (plain %.2f s, %d), cpu/accept %s ms'
                        % (mode, count, ours['seconds'], ours['accepted'], ours.get('listed'), base['seconds'],
                           base['accepted'], ours['cpu_ms_per_accept']))
                if ours['seconds'] > ctx.long_run and i + 1 < repeats:
                    t.note('%d repeat(s): one takes over %d s' % (i + 1, ctx.long_run))
                    break
            figures += [acc, t, cpu, freeze, send]
    return figures
