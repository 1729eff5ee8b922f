"""Storm: clients connect to the program as a server, 50 connects in flight, while the "n" box is clicked
every 100 ms: every client is accepted and listed, and the window answers meanwhile. What was accepted
is counted once every connect has ended and the program has taken what waited and rests: counted while
connections still come, the system's table of them may be read half old and half new."""
import time

from drive import peers
from drive.until import until
from drive.watch import ResponseWatch
from suite.storm import Server
from .common import Outcome, check_answer

IN_FLIGHT = 50
# A storm that the program cannot take is ended here, and what it had by then is the figure.
DEADLINE_S = 600


def run(ctx, count):
    out = Outcome('storm of %d, %d in flight' % (count, IN_FLIGHT))
    server = Server(ctx, ours=True)
    try:
        watch = ResponseWatch(server.term)
        storm = peers.Storm(ctx.build.tool('storm'), server.port, count, IN_FLIGHT,
                            connect_timeout_ms=1000 * DEADLINE_S)
        try:
            deadline = storm.started + DEADLINE_S
            taken = until(lambda: storm.connects_ended() and server.nothing_to_take(),
                          max(0.0, deadline - time.monotonic()))
            watch.stop()
            idle = server.wait_idle(timeout=max(1.0, deadline - time.monotonic()))
            accepted, listed = server.accepted(), len(server.term.listed())
            answer = server.term.response_ms()
        finally:
            storm.close()
    finally:
        server.stop()
    check_answer(ctx, out, watch.worst if not watch.timeouts else None, 'during the storm')
    out.check(taken, 'the storm had not ended within %d s' % DEADLINE_S)
    out.check(accepted == count, '%d of %d clients accepted' % (accepted, count))
    out.check(listed == count, '%d of %d clients listed' % (listed, count))
    out.figures.update(worst_answer_ms=watch.worst if not watch.timeouts else None, unanswered=watch.timeouts,
                       clients=count, accepted=accepted, listed=listed, seconds=round(idle - storm.started, 2),
                       answer_after_ms=answer)
    return out
