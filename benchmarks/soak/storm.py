"""Storm: clients connect to the program as a server, 50 connects in flight, while the "n" box is clicked
every 100 ms: every client is accepted and listed, and the window answers meanwhile."""
from suite.storm import storm_once
from .common import Outcome, check_answer

IN_FLIGHT = 50
# A storm that the program cannot take is ended here, and what it had by then is the figure.
DEADLINE_S = 600


def run(ctx, count):
    out = Outcome('storm of %d, %d in flight' % (count, IN_FLIGHT))
    got = storm_once(ctx, count, IN_FLIGHT, ours=True, send=False, deadline_s=min(ctx.timeout, DEADLINE_S))
    check_answer(ctx, out, got['worst_ms'], 'during the storm')
    out.check(got['accepted'] == count, '%d of %d clients accepted' % (got['accepted'], count))
    out.check(got['listed'] == count, '%s of %d clients listed' % (got['listed'], count))
    out.figures.update(worst_answer_ms=got['worst_ms'], clients=count, accepted=got['accepted'],
                       listed=got['listed'], seconds=round(got['seconds'], 2), answer_after_ms=got['answer_ms'])
    return out
