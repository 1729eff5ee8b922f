"""Bad input in the edits, with Connect, Enter and "?": no crash, no connection anywhere unexpected, the
outcome the program's rules give. Runs in a network namespace whose only interface is loopback, since
some of these texts name addresses off this machine and "?" looks names up."""
import re

from drive import peers
from drive.terminal import Terminal
from drive.until import until
from .common import Outcome, finish

PORT_TEXTS = ['', '0', '65535', '65536', '99999', '-1', ' 80', '9' * 300]
ADDRESS_TEXTS = ['', '256.1.1.1', '1.2.3', '::1', 'host.' * 60]
# Every case with every way of pressing; a tiny run takes a few that lead to each kind of outcome.
CLIENT_PORT_CASES = [(t, how) for t in PORT_TEXTS for how in ('Connect', 'Enter')]
ADDRESS_CASES = [(t, how) for t in ADDRESS_TEXTS for how in ('Connect', 'Enter', '?')]
SERVER_PORT_CASES = CLIENT_PORT_CASES
TINY_CLIENT_PORT_CASES = [('65536', 'Connect'), ('99999', 'Enter'), ('9' * 300, 'Connect')]
TINY_ADDRESS_CASES = [('256.1.1.1', 'Connect'), ('256.1.1.1', '?'), ('host.' * 60, 'Enter')]
TINY_SERVER_PORT_CASES = [('0', 'Connect'), ('65536', 'Enter')]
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
        term.focus(edit)
        term.desktop.keys('End', 'Return')


def _link_up(term):
    """Whether the press brought the link up: the program connects or listens within the press's own
    handling, so once the window has handled it, the button shows the outcome."""
    term.wait_handled()
    term.refresh()
    return term.button('Отключить').enabled


def _disconnect(term):
    term.click(term.button('Отключить'))
    return term.wait_enabled('Соединить', timeout=10)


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

        # The host check ends in a failure box or with the replying address in the edit.
        def answered():
            return re.fullmatch(r'\d+\.\d+\.\d+\.\d+', term.text(term.address_edit()) or '')
        outcome = until(lambda: term.box_shown() or (term.text(term.address_edit()) != text and answered()), 15)
        box = term.message_box(timeout=5) if outcome is True else None
        shown = term.text(term.address_edit())
        if box is not None:
            out.check(box.startswith(FAILURE) and box.rstrip()[-1:] in ('2', '3'),
                      '%s: the box says %r' % (label, box[:80]))
            term.dismiss_box()
            out.figures[label] = 'failure box, code %s' % box.rstrip()[-1:]
        else:
            out.check(outcome is not None, '%s: neither a failure box nor an answering address' % label)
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
        for text, how in TINY_CLIENT_PORT_CASES if ctx.tiny else CLIENT_PORT_CASES:
            _client_port_case(term, out, text, how, listeners)
        term.replace_text(term.port_edit(), str(listener.port))
        address_cases = TINY_ADDRESS_CASES if ctx.tiny else ADDRESS_CASES
        for text, how in address_cases:
            _address_case(term, out, text, how, listener)
        term.click_caption('radio', 'Сервер')
        for each in list(listeners.values()) + [listener]:
            each.close()  # the server's ports must be free
        server_cases = TINY_SERVER_PORT_CASES if ctx.tiny else SERVER_PORT_CASES
        for text, how in server_cases:
            _server_port_case(term, out, text, how)
        out.figures['cases'] = len(address_cases) + len(server_cases) + (
            len(TINY_CLIENT_PORT_CASES) if ctx.tiny else len(CLIENT_PORT_CASES))
        finish(term, out)
    finally:
        term.stop()
        for each in list(listeners.values()) + [listener]:
            each.close()
    return out
