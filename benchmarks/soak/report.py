"""The table of a soak run: one row per run case, its result in one line, its figures with their units."""
from suite.figures import number, size_in_bytes
from suite.report import cell, one_line

TITLES = {'linux': 'Linux build', 'linux-asan': 'Linux sanitizer build', 'windows': 'Windows build'}

# How each figure the cases record is written: its words and how its value reads.
FIGURES = {
    'plain_round_seconds': ('a round against the plain accept loop', 's'),
    'rounds': ('rounds', 'count'),
    'connections': ('connections', 'count'),
    'handles_before': ('open handles before', 'count'),
    'handles_after': ('after', 'count'),
    'seconds': ('took', 's'),
    'rss_before_kib': ('memory before', 'KiB'),
    'rss_after_kib': ('after', 'KiB'),
    'growth_per_round_kib': ('growth a round', 'KiB'),
    'bytes': ('flood', 'bytes'),
    'worst_freeze_ms': ('worst freeze', 'ms'),
    'answer_after_ms': ('answer after it', 'ms'),
    'peak_kib': ('peak memory', 'KiB'),
    'bound_kib': ('bound', 'KiB'),
    'bytes_each': ('sent to each', 'bytes'),
    'reading_got': ('the reading client got', 'bytes'),
    'paused_got': ('the paused client got', 'bytes'),
    'log_characters': ('characters in the log', 'count'),
    'cases': ('cases', 'count'),
    'exit_code': ('exit code', 'count'),
}


def figure(key, value):
    words, how = FIGURES.get(key, (key, None))
    if how == 'bytes':
        text = size_in_bytes(value)
    elif how == 'KiB':
        text = size_in_bytes(None if value is None else value * 1024)
    elif how in ('s', 'ms'):
        text = number(value) + ('' if value is None else ' ' + how)
    elif isinstance(value, (int, float)) and not isinstance(value, bool):
        text = number(value)
    else:
        return '%s: %s' % (words, value)
    return '%s %s' % (words, text)


def result(outcome, log_name):
    if outcome.skipped:
        return 'skipped: ' + outcome.skipped
    if not outcome.faults:
        return 'passed'
    faults = [one_line(f) for f in outcome.faults]
    text = 'FAILED: ' + '; '.join(faults)
    if outcome.trace:
        text += ' (traceback in %s)' % log_name
    return text


def table(preset, stamp, outcomes, log_name):
    rows = ['# Soak runs, %s' % TITLES.get(preset, preset), '', stamp.line(), '',
            '| run | result | figures |', '|---|---|---|']
    for o in outcomes:
        figures = '; '.join(figure(k, v) for k, v in o.figures.items())
        rows.append('| %s | %s | %s |' % (cell(o.name), cell(result(o, log_name)), cell(figures)))
    return '\n'.join(rows) + '\n'


def traces(outcomes):
    """The (name, traceback) of each case that raised, for the log beside the table."""
    return [(o.name, o.trace) for o in outcomes if o.trace]
