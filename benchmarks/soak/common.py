"""What the soak runs share: their outcome record and the program's connections on a port."""
import time
from dataclasses import dataclass, field

from drive import peers


@dataclass
class Outcome:
    name: str
    figures: dict = field(default_factory=dict)
    faults: list = field(default_factory=list)
    skipped: str = ''
    trace: str = ''  # the traceback of a case that raised

    def check(self, condition, fault):
        if not condition:
            self.faults.append(fault)
        return condition


def server_sockets(port):
    """Connections of the server on `port` that are not yet fully gone (TIME_WAIT aside)."""
    count = 0
    for local, _, state, _ in peers.tcp_entries():
        if local == port and state not in ('0A', '06'):
            count += 1
    return count


def wait_no_connections(port, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if server_sockets(port) == 0:
            return True
        time.sleep(0.002)
    return False


SANITIZER_MARKS = ('ERROR: AddressSanitizer', 'ERROR: LeakSanitizer', 'runtime error:')


def finish(term, out):
    """Closes the window as a user does: the exit code must be 0, and a sanitizer build must have
    reported nothing."""
    code = term.close()
    out.figures['exit_code'] = code
    out.check(code == 0, 'closing ended with %s' % code)
    errors = term.process.errors()
    found = [m for m in SANITIZER_MARKS if m in errors]
    out.check(not found, 'sanitizer report: ' + errors[errors.find(found[0]):][:1500] if found else '')
