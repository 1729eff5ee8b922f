"""Held: many clients connected at once (50 connects in flight), then held: all listed, one Send reaches
each exactly once, the window answers a click, memory per held client."""
from .figures import Figure
from .storm import end_note, storm_once


def run(ctx, count, repeats, deadline_s):
    size = '%d clients' % count
    figures = {
        'accepted': Figure('held, accepted', size, count, 'clients', higher_is_better=True),
        'listed': Figure('held, listed', size, count, 'clients', higher_is_better=True),
        'send_seconds': Figure('held, Send to all', size, count, 's'),
        'answer_ms': Figure('held, answer to a click', size, count, 'ms'),
        'rss_per_client_kib': Figure('held, memory per client', size, count, 'KiB'),
    }
    for _ in range(repeats):
        ours = storm_once(ctx, count, 50, ours=True, deadline_s=deadline_s)
        base = storm_once(ctx, count, 50, ours=False, deadline_s=deadline_s)
        for key, figure in figures.items():
            figure.add(ours.get(key), base.get(key))
        if not ours['complete']:
            figures['accepted'].note(end_note(ours['end'], deadline_s))
        if ours.get('send_wrong'):
            figures['send_seconds'].note('%d clients got the Send not exactly once' % ours['send_wrong'])
        ctx.log('held %d: accepted %d, listed %s, send %s s, answer %s ms (plain: %d, send %s s)'
                % (count, ours['accepted'], ours.get('listed'), ours.get('send_seconds'), ours.get('answer_ms'),
                   base['accepted'], base.get('send_seconds')))
    return list(figures.values())
