"""Memo: many lines pasted into the memo and sent with one click (client role) against a plain send loop
of the same lines; a plain peer counts the bytes."""
import os
import tempfile
import time

from drive import peers
from drive.process import Process
from drive.terminal import Terminal
from .figures import Figure
from .payload import memo_lines


def _expected(lines):
    return ''.join(line + '\r\n' for line in lines).encode('ascii')


def _ours(ctx, lines, expected):
    listener = peers.Listener()
    term = Terminal(ctx.build, ctx.desktop)
    try:
        if not term.paste_into_memo('\n'.join(lines).encode(), timeout=ctx.timeout):
            raise RuntimeError('the memo does not show the pasted lines')
        term.connect('Клиент', listener.port)
        if not listener.wait_connection(60) or not term.wait_enabled('Отправить'):
            raise RuntimeError('the program did not connect')
        term.wait_idle(timeout=ctx.timeout)
        button = term.button('Отправить')
        pressed = time.monotonic()
        term.click(button)
        last = listener.wait_bytes(len(expected), timeout=ctx.timeout)
        if last is None or bytes(listener.received[0]) != expected:
            raise AssertionError('the peer got %d bytes, not the memo\'s %d' % (listener.counts[0], len(expected)))
        term.close()
        return last - pressed
    finally:
        term.stop()
        listener.close()


def _plain(ctx, lines, expected):
    listener = peers.Listener()
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as f:
        f.write('\n'.join(lines))
    proc = Process(ctx.build.command('plain_send_loop', str(listener.port), f.name), ctx.desktop.env)
    try:
        if not listener.wait_connection(60):
            raise RuntimeError('the send loop did not connect')
        started = time.monotonic()
        listener.connections[0].sendall(b'g')
        last = listener.wait_bytes(len(expected), timeout=ctx.timeout)
        if last is None or bytes(listener.received[0]) != expected:
            raise AssertionError('the send loop sent something else')
        return last - started
    finally:
        proc.kill()
        listener.close()
        os.unlink(f.name)


def run(ctx, count, repeats):
    lines = memo_lines(count)
    expected = _expected(lines)
    figure = Figure('memo send', '%d lines' % count, count, 's')
    for _ in range(repeats):
        figure.add(_ours(ctx, lines, expected), _plain(ctx, lines, expected))
        ctx.log('memo %d lines: %.3f s (plain %.3f s)' % (count, figure.ours[-1], figure.base[-1]))
    return [figure]
