"""Connect to a host that never answers: the program as a client of a loopback listener whose accept
queue is full, so that the system drops every SYN it sends. While it waits, another window covers its
window and goes: how long until the window is drawn again; and how long until the connect has given
up, as the controls show it ("Соединить" enabled again, "Отключить" still disabled)."""
import select
import socket
import time

from drive import peers
from drive.terminal import Terminal
from drive.until import until
from .common import Outcome, answers, finish

REPAINT_MS = 250
ENDED_S = 25
# The cover comes this long after the SYN went out, and stays this long.
COVER_AFTER_S = 0.5
COVER_MS = 300
SYN_SENT = '02'


class SilentListener:
    """A loopback listener that never accepts, its queue filled with connections of its own."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind((peers.LOOPBACK, 0))
        self.sock.listen(0)
        self.port = self.sock.getsockname()[1]
        self.fillers = []
        # Each connect is taken into the queue until it is full; the first one that is not gets no
        # answer to its SYN.
        while True:
            s = socket.socket()
            s.setblocking(False)
            s.connect_ex((peers.LOOPBACK, self.port))
            if not select.select([], [s], [], 0.3)[1]:
                s.close()
                break
            self.fillers.append(s)
            if len(self.fillers) > 64:
                raise RuntimeError('the listener takes every connection: its queue does not fill')

    def close(self):
        for s in self.fillers + [self.sock]:
            s.close()


def connecting(port):
    """Whether a connect to `port` is waiting for an answer to its SYN."""
    return any(remote == port and state == SYN_SENT for _, remote, state, _ in peers.tcp_entries())


def given_up(term):
    """Whether the controls show a connect that ended without a connection."""
    term.refresh()
    return term.button('Соединить').enabled and not term.button('Отключить').enabled


def run(ctx, bound_s):
    """Waits for the connect to end at most `bound_s` seconds from the click on "Соединить"; a
    program still waiting then is ended."""
    out = Outcome('Connect to a silent host')
    listener = SilentListener()
    term = None
    try:
        term = Terminal(ctx.build, ctx.desktop)
        term.connect('Клиент', listener.port)
        pressed = time.monotonic()
        deadline = pressed + bound_s
        if not until(lambda: connecting(listener.port), 30):
            raise RuntimeError('the program does not connect')
        time.sleep(COVER_AFTER_S)
        left_ms = max(200, int(1000 * (deadline - time.monotonic())))
        repainted, share = term.desktop.repaint_ms(term.window, COVER_MS, left_ms)
        syn_over = until(lambda: not connecting(listener.port), max(0.0, deadline - time.monotonic()))
        ended = syn_over and until(lambda: given_up(term), max(1.0, deadline - time.monotonic()))
        ended_s = time.monotonic() - pressed if ended else None
        if repainted is None:
            out.figures['repainted'] = 'not within %d ms of being uncovered (%.0f%% of the window drawn again)' % (
                left_ms, 100 * share)
        else:
            out.figures['repainted_ms'] = repainted
        if ended:
            out.figures['connect_ended_s'] = round(ended_s, 2)
        else:
            out.figures['connect_ended'] = 'not within %d s of the click (ended there)' % bound_s
        if not ctx.tiny:
            out.check(repainted is not None and repainted <= REPAINT_MS,
                      'the window was not drawn again within %d ms of being uncovered' % REPAINT_MS)
            out.check(ended and ended_s <= ENDED_S, 'the connect did not end within %d s' % ENDED_S)
        if ended:
            box = term.check_box('n')
            out.figures['answers_after_ms'] = answers(term, box, term.screen.checked(box))
            finish(term, out)
    finally:
        if term:
            term.stop()
        listener.close()
    return out
