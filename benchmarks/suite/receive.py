"""Receive: a peer floods the program (client role) and the bare log control with the same bytes."""
import time

from drive import peers
from drive.process import Ended, Process
from drive.terminal import Terminal
from drive.watch import ResponseWatch
from .figures import Figure, size_of_flood
from .payload import MiB, random_bytes, random_chunks, shown_letters, text_lines


def _flood(listener, data, chunked):
    conn = listener.connections[0]
    start = time.monotonic()
    for piece in (random_chunks(data) if chunked else (data[i:i + 65536] for i in range(0, len(data), 65536))):
        conn.sendall(piece)
    return start


def _wait_read(port, timeout):
    deadline = time.monotonic() + timeout
    while peers.unread(port) and time.monotonic() < deadline:
        time.sleep(0.005)


shown_wrong = []  # what the log checks of the run found


def _one(ctx, data, chunked, ours, capped=True):
    """Seconds until the flood is shown and the receiver is idle; peak memory KiB; worst freeze ms."""
    listener = peers.Listener(keep=False)
    term = proc = None
    try:
        if ours:
            term = Terminal(ctx.build, ctx.desktop)
            proc = term.process
            term.connect('Клиент', listener.port)
        else:
            args = [str(listener.port)] + ([] if capped else ['nocap'])
            proc = Process(ctx.build.command('bare_log', *args), ctx.build.program_env(ctx.desktop))
        if not listener.wait_connection(60):
            raise RuntimeError('no connection from the receiver')
        receiver = term or proc
        receiver.wait_idle(timeout=60)
        watch = ResponseWatch(term) if term else None
        start = _flood(listener, data, chunked)
        _wait_read(listener.port, ctx.timeout)
        worst = watch.stop().worst if watch else None
        try:
            idle = receiver.wait_idle(timeout=ctx.timeout)
        except Ended:
            # The 32-bit program under Wine can run out of memory on a long flood: a figure too.
            return None, proc.peak_kib(), worst
        seconds = max(idle - start, 1e-6)
        peak = proc.peak_kib()
        if term:
            try:
                ctx.check(term, data)
            except AssertionError as e:
                shown_wrong.append(str(e))
            term.close()
        return seconds, peak, worst
    finally:
        if term:
            term.stop()
        elif proc:
            proc.kill()
        listener.close()


def run(ctx, sizes_mib, repeats):
    figures = []
    for kind, make, chunked in (('text', text_lines, False), ('random bytes', random_bytes, True)):
        for size in sizes_mib:
            data = make(int(size * MiB))
            rate = Figure('receive %s' % kind, size_of_flood(size), size, 'MiB/s', higher_is_better=True)
            cost = Figure('receive %s, cost' % kind, size_of_flood(size), size, 's/MiB')
            peak = Figure('receive %s, peak memory' % kind, size_of_flood(size), size, 'MiB')
            freeze = Figure('receive %s, worst freeze' % kind, size_of_flood(size), size, 'ms')
            uncapped = Figure('receive %s, against the bare control without a cap' % kind, size_of_flood(size), size,
                              'MiB/s', higher_is_better=True)
            for _ in range(repeats):
                s_ours, m_ours, worst = _one(ctx, data, chunked, ours=True)
                s_base, m_base, _ = _one(ctx, data, chunked, ours=False)
                # A tiny run shows that each receiver runs; the uncapped control is the capped one's code.
                s_free = None if ctx.tiny else _one(ctx, data, chunked, ours=False, capped=False)[0]
                if s_ours is None:
                    rate.note('the program ended during the flood')
                while shown_wrong:
                    rate.note(shown_wrong.pop())
                rate.add(s_ours and size / s_ours, s_base and size / s_base)
                uncapped.add(s_ours and size / s_ours, s_free and size / s_free)
                cost.add(s_ours and s_ours / size, s_base and s_base / size)
                peak.add(m_ours / 1024, m_base / 1024)
                freeze.add(worst)
                ctx.log('receive %s %g MiB: %s s (bare %s s), peak %d MiB, worst freeze %s ms'
                        % (kind, size, s_ours, s_base, m_ours // 1024, worst))
            figures += [rate, uncapped, cost, peak, freeze]
    return figures


def check_log(term, data):
    """The log ends with what was sent last: its letters and digits, in order."""
    expected = shown_letters(data)[-2000:]
    tail = term.log_tail(8000).encode('utf-8', errors='replace')
    shown = shown_letters(tail)
    if not shown.endswith(expected[-min(len(expected), 1000):]):
        raise AssertionError('the log does not end with the bytes sent last')
    if term.log_length() == 0:
        raise AssertionError('the log is empty')
