"""Bad input in the edits, with Connect, Enter and "?": no crash, no connection anywhere unexpected, the
outcome the program's rules give. Runs in a network namespace whose only interface is loopback, since
some of these texts name addresses off this machine and "?" looks names up."""
import re
import time

from drive import peers
from drive.terminal import Terminal
from .common import Outcome, finish

PORT_TEXTS = ['', '0', '65535', '65536', '99999', '-1', ' 80', '9' * 300]
ADDRESS_TEXTS = ['', '256.1.1.1', '1.2.3', '::1', 'host.' * 60]
FAILURE = 'Узел не найден или проблемы со связью!'


def port_of(text):
    """The port a port text means: an optional sign, then the leading digits (0 when none), of which
    only the low 16 bits count; None where the number is too long to say."""
    m = re.match(r'[+-]?\d+', text)
    if not m:
        return 0
    if len(m.group()) > 10:
        return None
    return int(m.group()) & 0xFFFF


def listening_ports():
    return {local for local, _, state, _ in peers.tcp_entries() if state == '0A'}


def _press(term, how, edit):
    if how == 'Connect':
        term.click(term.button('Соединить'))
    else:
        term.click(edit)
        term.desktop.keys('End', 'Return')


def _link_up(term, timeout=3.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        term.refresh()
        if term.button('Отключить').enabled:
            return True
        time.sleep(0.1)
    return False


def _disconnect(term):
    term.click(term.button('Отключить'))
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        term.refresh()
        if term.button('Соединить').enabled:
            return True
        time.sleep(0.1)
    return False


def _client_port_case(term, out, text, how, listeners):
    expected = port_of(text)
    before = {p: len(l.connections) for p, l in listeners.items()}
    term.replace_text(term.address_edit(), '127.0.0.1')
    term.replace_text(term.port_edit(), text)
    _press(term, how, term.port_edit())
    up = _link_up(term)
    new = {p for p, l in listeners.items() if len(l.connections) > before[p]}
    label = 'client, port %r, %s' % (text[:12], how)
    if expected is None:
        out.figures[label] = 'connected to %s' % sorted(new) if up else 'no connection'
    elif expected in listeners:
        out.check(up and new == {expected}, '%s: no connection to port %d' % (label, expected))
    else:
        out.check(not up and not new, '%s: a connection where none was due' % label)
    if up:
        _disconnect(term)
    out.check(term.process.running(), '%s: the program ended' % label)


def _server_port_case(term, out, text, how):
    expected = port_of(text)
    before = listening_ports()
    term.replace_text(term.port_edit(), text)
    _press(term, how, term.port_edit())
    up = _link_up(term)
    new = listening_ports() - before
    label = 'server, port %r, %s' % (text[:12], how)
    if expected is None:
        out.figures[label] = 'listening on %s' % sorted(new) if up else 'not listening'
    elif expected == 0:
        out.check(up and len(new) == 1, '%s: not listening on a port of the system\'s choice' % label)
    else:
        out.check(up and new == {expected}, '%s: not listening on %d (%s)' % (label, expected, sorted(new)))
    if up:
        _disconnect(term)
    out.check(term.process.running(), '%s: the program ended' % label)


def _address_case(term, out, text, how, listener):
    before = len(listener.connections)
    term.replace_text(term.address_edit(), text)
    term.replace_text(term.port_edit(), str(listener.port))
    label = 'address %r, %s' % (text[:12], how)
    if how == '?':
        term.click(term.button('?'))
        box = term.message_box(timeout=15)
        term.refresh()
        shown = term.text(term.address_edit())
        if box is not None:
            out.check(box.startswith(FAILURE) and box.rstrip()[-1:] in ('2', '3'),
                      '%s: the box says %r' % (label, box[:80]))
            term.dismiss_box()
            out.figures[label] = 'failure box, code %s' % box.rstrip()[-1:]
        else:
            out.check(re.fullmatch(r'\d+\.\d+\.\d+\.\d+', shown or '') is not None,
                      '%s: neither a failure box nor an answering address' % label)
            out.figures[label] = 'answered: ' + shown
    else:
        _press(term, how, term.address_edit())
        up = _link_up(term)
        out.check(not up and len(listener.connections) == before, '%s: a connection where none was due' % label)
        if up:
            _disconnect(term)
    out.check(term.process.running(), '%s: the program ended' % label)


def run(ctx):
    out = Outcome('bad input')
    listeners = {p: peers.Listener(p) for p in (65535, 34463)}  # where "65535", "-1" and "99999" lead
    listener = peers.Listener()
    term = Terminal(ctx.build, ctx.desktop)
    try:
        term.click_caption('radio', 'Клиент')
        for text in PORT_TEXTS:
            for how in ('Connect', 'Enter'):
                _client_port_case(term, out, text, how, listeners)
        term.replace_text(term.port_edit(), str(listener.port))
        for text in ADDRESS_TEXTS:
            for how in ('Connect', 'Enter', '?'):
                _address_case(term, out, text, how, listener)
        term.click_caption('radio', 'Сервер')
        for l in list(listeners.values()) + [listener]:
            l.close()  # the server's ports must be free
        for text in PORT_TEXTS:
            for how in ('Connect', 'Enter'):
                _server_port_case(term, out, text, how)
        out.figures['cases'] = len(PORT_TEXTS) * 4 + len(ADDRESS_TEXTS) * 3
        finish(term, out)
    finally:
        term.stop()
        for l in list(listeners.values()) + [listener]:
            l.close()
    return out
