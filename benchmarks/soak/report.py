"""The table of a soak run: one row per run case, its result in one line, its figures with their units."""
from suite.figures import number, size_in_bytes
from suite.report import cell, one_line

TITLES = {'linux': 'Linux build', 'linux-asan': 'Linux sanitizer build', 'windows': 'Windows build'}

# How each figure the cases record is written: its words and how its value reads.
FIGURES = {
    'rounds': ('rounds', 'count'),
    'connections': ('connections', 'count'),
    'round_s_median': ('a round (median)', 's'),
    'round_s_worst': ('worst round', 's'),
    'plain_round_s': ('a round of the plain accept loop', 's'),
    'worst_connect_ms': ('worst connect', 'ms'),
    'plain_worst_connect_ms': ('plain loop\'s worst connect', 'ms'),
    'cpu_ms_per_connection': ('CPU a connection', 'ms'),
    'handles_before': ('open handles before', 'count'),
    'handles_after': ('after', 'count'),
    'rss_before_kib': ('memory before', 'KiB'),
    'rss_after_kib': ('after', 'KiB'),
    'growth_per_round_kib': ('growth a round', 'KiB'),
    'bytes': ('flood', 'bytes'),
    'seconds': ('took', 's'),
    'worst_freeze_ms': ('worst freeze', 'ms'),
    'answer_after_ms': ('answer after it', 'ms'),
    'private_before_kib': ('private memory before', 'KiB'),
    'data_before_kib': ('committed before', 'KiB'),
    'peak_private_kib': ('peak private memory', 'KiB'),
    'peak_data_kib': ('peak committed', 'KiB'),
    'peak_rss_kib': ('peak memory', 'KiB'),
    'peak_kib': ('peak memory', 'KiB'),
    'copied_bytes': ('copied', 'bytes'),
    'peak_rss_after_copy_kib': ('peak memory after the copy', 'KiB'),
    'lines': ('memo lines', 'count'),
    'bytes_each': ('sent to each', 'bytes'),
    'send_freezes_ms': ('each Send held the window', 'ms'),
    'plain_send_ms': ('the plain loop\'s sends', 'ms'),
    'worst_freeze_paused_ms': ('worst freeze while paused', 'ms'),
    'reading_got': ('the reading client got', 'bytes'),
    'paused_got': ('the paused client got', 'bytes'),
    'send_reached': ('Send reached', 'count'),
    'disconnect_closed': ('Disconnect closed', 'count'),
    'staying': ('of staying peers', 'count'),
    'log_characters': ('characters in the log', 'count'),
    'cases': ('cases', 'count'),
    'worst_answer_ms': ('worst answer', 'ms'),
    'answers_after_maximize_ms': ('answers after the maximize', 'ms'),
    'answers_after_ctrl_end_ms': ('after Ctrl+End', 'ms'),
    'line_characters': ('the line', 'count'),
    'copied_after_maximize': ('Ctrl+A, maximize, Ctrl+C copied', None),
    'floods': ('floods', 'count'),
    'presses': ('PageUp presses while they were shown', 'count'),
    'worst_focus_ms': ('worst click into the log until it had the focus', 'ms'),
    'selected_characters': ('selected', 'count'),
    'copied': ('Ctrl+C copied', None),
    'clients': ('clients', 'count'),
    'accepted': ('accepted', 'count'),
    'listed': ('listed', 'count'),
    'answers': ('clicks answered', 'count'),
    'repainted_ms': ('drawn again after being uncovered', 'ms'),
    'repainted': ('drawn again', None),
    'connect_ended_s': ('the connect ended after', 's'),
    'connect_ended': ('the connect ended', None),
    'answers_after_ms': ('answers after it', 'ms'),
    'poured_s': ('poured for', 's'),
    'mib_per_s': ('MiB a second', 'count'),
    'ended': ('ended', None),
    'kept_with_memo': ('the log kept with the memo', 'count'),
    'kept_without_memo': ('without', 'count'),
    'kept_share': ('share kept', 'count'),
    'peak_private_with_memo_kib': ('peak private memory with the memo', 'KiB'),
    'peak_private_without_memo_kib': ('without', 'KiB'),
    'memo_bytes': ('memo', 'bytes'),
    'received_bytes': ('received', 'bytes'),
    'sent_bytes': ('sent', 'bytes'),
    'unanswered': ('unanswered', 'count'),
    'unanswered_after_s': ('a click counted unanswered after', 's'),
    'sends': ('Sends', 'count'),
    'client_got': ('the clients got', 'bytes'),
    'ended_by_cr': ('lines ended by CR alone ("n" off when they were sent)', 'count'),
    'exit_code': ('exit code', 'count'),
}


def value_text(how, value):
    if how == 'bytes':
        return size_in_bytes(value)
    if how == 'KiB':
        return size_in_bytes(None if value is None else value * 1024)
    if how in ('s', 'ms'):
        return number(value) + ('' if value is None else ' ' + how)
    return number(value)


def figure(key, value):
    words, how = FIGURES.get(key, (key, None))
    if isinstance(value, list) and how:
        return '%s %s' % (words, ', '.join(value_text(how, v) for v in value))
    if how or (isinstance(value, (int, float)) and not isinstance(value, bool)):
        text = value_text(how, value)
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


def table(preset, stamp, outcomes, log_name, label=None):
    """The markdown of one run; a run kept under a `label` says it in its title."""
    title = TITLES.get(preset, preset) + (', %s' % label if label else '')
    rows = ['# Soak runs, %s' % title, '', stamp.line(), '',
            '| run | result | figures |', '|---|---|---|']
    for o in outcomes:
        figures = '; '.join(figure(k, v) for k, v in o.figures.items())
        rows.append('| %s | %s | %s |' % (cell(o.name), cell(result(o, log_name)), cell(figures)))
    return '\n'.join(rows) + '\n'


def traces(outcomes):
    """The (name, traceback) of each case that raised, for the log beside the table."""
    return [(o.name, o.trace) for o in outcomes if o.trace]
