"""The log under a user's hands, the program as a client of a plain peer: a long line in the log, the
window maximized and Ctrl+End pressed, with the whole log selected before and copied after; PageUp in
the log while a flood is being shown; a line arriving between Ctrl+A and Ctrl+C. The window's answer is
a click on the "n" check box, timed until the box shows it (no Send goes meanwhile)."""
import random
import threading
import time

from drive import peers
from drive.control import plain_lines
from drive.until import until
from suite.figures import size_of_flood
from suite.payload import MiB, random_bytes
from suite.receive import check_log
from .common import Outcome, answers, check_answer, finish, send_chunks, start_client, worst_of

# What the clipboard holds before a copy, so that a copy that did not happen shows as one.
CLIPBOARD_BEFORE = b'the clipboard before the copy'


def letters(count, seed=6):
    """`count` random small letters: a line without a break whose copy can be told from any other."""
    return ''.join(random.Random(seed).choices('abcdefghijklmnopqrstuvwxyz', k=count)).encode()


def what_was_copied(copied, selection):
    """What a copy put on the clipboard, in words; `selection` is the text (str) it should be."""
    if copied is None:
        return 'no text'
    if copied == CLIPBOARD_BEFORE:
        return 'the clipboard as it was'
    text = copied.decode('utf-8', errors='replace')
    if plain_lines(text) == plain_lines(selection):
        return 'the selection'
    return '%d characters, not the selection' % len(text)


def select_all(ctx, term):
    """Ctrl+A in the log, with the clipboard holding a text of its own; returns once it was handled.
    The pointer is put aside without a click, which would take the focus from the log."""
    term.screen.put_clipboard(CLIPBOARD_BEFORE)
    if not term.focus(term.log()):
        raise RuntimeError('the log does not take the focus')
    term.desktop.keys('ctrl+a')
    term.desktop.park()
    term.process.wait_idle(timeout=ctx.timeout)


def maximized_box(term):
    """Where the "n" box is in the maximized window, learnt by maximizing it once and putting it back:
    a click timed right after a maximize must land where the box is going to be."""
    normal = term.log().rect
    term.maximize()
    if not until(lambda: term.refresh() and term.log().rect != normal, 30):
        raise RuntimeError('the window does not maximize')
    term.wait_handled()
    term.refresh()
    box = term.check_box('n')
    term.restore()
    if not until(lambda: term.refresh() and term.log().rect == normal, 30):
        raise RuntimeError('the window does not take its size again')
    return box


def long_line(ctx, length):
    """The log holds one line of `length` characters; Ctrl+A, the window maximized, Ctrl+C, a click;
    then Ctrl+End in the log and a click. The copy must be the whole line."""
    out = Outcome('%d-character line, maximize, Ctrl+End' % length)
    listener = peers.Listener(keep=False)
    term = None
    try:
        term = start_client(ctx, listener)
        box = maximized_box(term)
        line = letters(length)
        listener.connections[0].sendall(line)
        if not until(lambda: term.log_length() >= length, ctx.timeout):
            raise RuntimeError('the log does not show the line')
        term.wait_idle(timeout=ctx.timeout)
        select_all(ctx, term)
        was = term.screen.checked(box)
        term.maximize()
        term.desktop.keys('ctrl+c')
        after_maximize = answers(term, box, was)
        copied = term.screen.read_clipboard()
        term.refresh()
        if not term.focus(term.log()):
            raise RuntimeError('the log does not take the focus in the maximized window')
        term.desktop.keys('ctrl+End')
        after_end = answers(term, box, was)
        worst = worst_of(after_maximize + after_end)
        check_answer(ctx, out, worst, 'after the maximize and Ctrl+End')
        copy = what_was_copied(copied, line.decode())
        if not ctx.tiny:
            out.check(copy == 'the selection', 'Ctrl+A before the maximize and Ctrl+C after copied ' + copy)
        term.wait_idle(timeout=ctx.timeout)
        out.figures.update(worst_answer_ms=worst, answers_after_maximize_ms=after_maximize,
                           answers_after_ctrl_end_ms=after_end, line_characters=length,
                           copied_after_maximize=copy, log_characters=term.log_length())
        finish(term, out)
    finally:
        if term:
            term.stop()
        listener.close()
    return out


def shows_last(term, data):
    """Whether the log ends with what was sent last."""
    try:
        check_log(term, data)
    except AssertionError:
        return False
    return True


def page_up_in_flood(ctx, size_mib, floods):
    """A peer floods the program with random bytes, `floods` times; meanwhile, again and again: a click
    into the log, PageUp, a click on the box; until the log ends with what was sent last, so every press
    is given while the flood is being shown."""
    times = ', %d times' % floods if floods > 1 else ''
    out = Outcome('PageUp during a %s random flood%s' % (size_of_flood(size_mib), times))
    listener = peers.Listener(keep=False)
    term = None
    try:
        term = start_client(ctx, listener)
        box, log = term.check_box('n'), term.log()
        was = term.screen.checked(box)
        box_ms, focus_ms, shown = [], [], False
        deadline = time.monotonic() + ctx.timeout
        for flood in range(floods):
            data = random_bytes(int(size_mib * MiB), seed=10 + flood)
            sender = threading.Thread(target=send_chunks, args=(listener.connections[0], data), daemon=True)
            sender.start()
            shown = False
            while not shown and time.monotonic() < deadline:
                began = time.monotonic()
                if not term.focus(log, timeout=60):
                    raise RuntimeError('the log does not take the focus')
                focus_ms.append(1000 * (time.monotonic() - began))
                term.desktop.keys('Prior')
                box_ms += answers(term, box, was)
                shown = not sender.is_alive() and not peers.unread(listener.port) and shows_last(term, data)
            sender.join()
        worst = worst_of(box_ms)
        check_answer(ctx, out, worst, 'after PageUp')
        out.check(shown, 'the log does not end with the bytes sent last')
        term.wait_idle(timeout=ctx.timeout)
        out.figures.update(worst_answer_ms=worst, floods=floods, presses=len(focus_ms),
                           worst_focus_ms=max(focus_ms, default=None), log_characters=term.log_length())
        finish(term, out)
    finally:
        if term:
            term.stop()
        listener.close()
    return out


def selection_kept(ctx, arrivals):
    """Ctrl+A in a log of a few lines; `arrivals` lines arrive and are shown; Ctrl+C must copy what
    was selected."""
    out = Outcome('Ctrl+A, %d line(s) arrive, Ctrl+C' % arrivals)
    listener = peers.Listener(keep=False)
    term = None
    try:
        term = start_client(ctx, listener)
        conn = listener.connections[0]
        before = b''.join(b'line %d before the selection\r\n' % i for i in range(5))
        conn.sendall(before)
        if not term.wait_shown(before.decode()):
            raise RuntimeError('the log does not show the first lines')
        term.wait_idle(timeout=60)
        select_all(ctx, term)
        for i in range(arrivals):
            line = b'line %d after the selection\r\n' % i
            conn.sendall(line)
            if not term.wait_shown(line.decode()):
                raise RuntimeError('the log does not show a line that arrived')
        term.desktop.keys('ctrl+c')
        term.process.wait_idle(timeout=60)
        copy = what_was_copied(term.screen.read_clipboard(), before.decode())
        if not ctx.tiny:
            out.check(copy == 'the selection', 'Ctrl+C copied ' + copy)
        box = term.check_box('n')
        after = answers(term, box, term.screen.checked(box))
        worst = worst_of(after)
        check_answer(ctx, out, worst, 'after the copy')
        out.figures.update(worst_answer_ms=worst, selected_characters=len(before), copied=copy,
                           log_characters=term.log_length())
        finish(term, out)
    finally:
        if term:
            term.stop()
        listener.close()
    return out
