"""What a run writes: its stamp, its table and plot, the README's headline figures and the index of the
runs whose tables are in docs/. Each table is one run's, written whole."""
import datetime
import glob
import json
import os
import platform
import re
import subprocess
from dataclasses import asdict, dataclass

from .figures import Figure, median, number, spread


@dataclass
class Stamp:
    """When, at which commit and on which machine a run ran."""
    when: str     # e.g. '2026-12-25 08:00 UTC'
    commit: str   # short hash, with ' and changes not committed' when the tree differed from it
    machine: str  # e.g. 'AMD EPYC, 15 CPUs, Linux 7.3.0'

    def line(self):
        return 'Run of %s at commit %s, on %s.' % (self.when, self.commit, self.machine)


def machine():
    model = ''
    try:
        with open('/proc/cpuinfo') as f:
            model = next((line.split(':', 1)[1].strip() for line in f if line.startswith('model name')), '')
    except OSError:
        pass
    return '%s, %d CPUs, %s %s' % (model or platform.machine(), os.cpu_count(), platform.system(), platform.release())


def commit(root):
    """The commit checked out in `root`; what the runs write there (docs/, README.md) does not count as
    a change."""
    def git(*args):
        return subprocess.run(['git', '-C', root] + list(args), capture_output=True, text=True).stdout.strip()
    head = git('rev-parse', '--short=10', 'HEAD') or 'unknown'
    changed = git('status', '--porcelain', '--untracked-files=no', '--', '.', ':!docs', ':!README.md')
    return head + (' and changes not committed' if changed else '')


def stamp_now(root):
    when = datetime.datetime.now(datetime.timezone.utc).strftime('%Y-%m-%d %H:%M UTC')
    return Stamp(when, commit(root), machine())


def cell(text):
    """One line of a table cell: a line break or a '|' would end the cell or the row."""
    return ' '.join(str(text).split()).replace('|', '/')


def one_line(trace):
    """The last line of a traceback: the exception and its message."""
    lines = [line for line in str(trace).strip().splitlines() if line.strip()]
    return lines[-1].strip() if lines else 'failed'


def table(title, stamp, figures, failures, repeats, log_name):
    """The markdown of one benchmark run: title, stamp, one row per figure, one per benchmark that
    failed (its traceback in `log_name`)."""
    rows = ['# ' + title, '', stamp.line(),
            'Median (range) of %d repeats; ratio = ours / baseline of the same repeat.' % repeats
            if repeats > 1 else 'One run of each; ratio = ours / baseline.', '',
            '| figure | size | ours | baseline | ratio | unit | notes |', '|---|---|---|---|---|---|---|']
    for f in figures:
        rows.append('| %s | %s | %s | %s | %s | %s | %s |' % (
            cell(f.name), cell(f.size), spread(f.ours), spread(f.base), spread(f.ratios()), cell(f.unit),
            cell('; '.join(f.notes))))
    for name, trace in failures:
        where = ' (traceback in %s)' % log_name if '\n' in str(trace).strip() else ''
        rows.append('| %s | – | – | – | – | – | failed: %s%s |' % (cell(name), cell(one_line(trace)), where))
    return '\n'.join(rows) + '\n'


def failure_log(failures):
    """The log beside a table: each failure's whole traceback (or its one line, when it has none)."""
    return ''.join('=== %s\n%s\n' % (name, str(trace).rstrip()) for name, trace in failures)


def plot(title, figures, path):
    import matplotlib
    matplotlib.use('Agg')
    import matplotlib.pyplot as plt
    panels = [
        ('Receive: cost per MiB', 'MiB sent', 's per MiB', lambda f: f.name.endswith(', cost')),
        ('Storm: time until all listed', 'clients', 's', lambda f: f.name.endswith('until all listed')),
        ('Storm: CPU per accept', 'clients', 'ms', lambda f: f.name.endswith('CPU per accept')),
    ]
    fig, axes = plt.subplots(1, len(panels), figsize=(15, 4.5))
    for ax, (name, xlabel, ylabel, pick) in zip(axes, panels):
        series = {}
        for f in figures:
            if pick(f):
                series.setdefault(f.name, []).append(f)
        for label, group in series.items():
            group.sort(key=lambda f: f.x)
            for who, values, style in (('ours', lambda f: f.ours, '-o'), ('baseline', lambda f: f.base, '--s')):
                points = [(f.x, median(values(f))) for f in group if median(values(f)) is not None]
                if points:
                    ax.plot([p[0] for p in points], [p[1] for p in points], style,
                            label='%s: %s' % (label.split(',')[0], who))
        ax.set_title(name)
        ax.set_xlabel(xlabel)
        ax.set_ylabel(ylabel)
        if any(ax.get_lines()):
            ax.set_yscale('log')
            ax.legend(fontsize=7)
        ax.grid(True, alpha=0.3)
    fig.suptitle(title, fontsize=9)
    fig.tight_layout()
    # No time stamp in the file: the same figures give the same bytes.
    fig.savefig(path, dpi=90, metadata={'Software': None})
    plt.close(fig)


def run_files(out_dir, prefix, names, all_names):
    """The base path of a run's files: PREFIX for a run of everything, PREFIX-NAME-... for a run of some."""
    chosen = [n for n in all_names if n in names]
    if not names or chosen == list(all_names):
        return os.path.join(out_dir, prefix)
    return os.path.join(out_dir, '%s-%s' % (prefix, '-'.join(chosen)))


def partial_runs(out_dir, prefix, all_names):
    """Files of earlier runs of some of the PREFIX runs: a run of everything measured them anew."""
    found = []
    for path in glob.glob(os.path.join(out_dir, prefix + '-*')):
        parts = os.path.splitext(os.path.basename(path))[0][len(prefix) + 1:].split('-')
        if parts and all(p in all_names for p in parts):
            found.append(path)
    return sorted(found)


def write_run(base, text, failures, record=None):
    """Writes BASE.md, BASE.json when there is a `record`, and BASE.log with the tracebacks when there
    are failures (an older log of the same name goes)."""
    with open(base + '.md', 'w') as f:
        f.write(text)
    if record is not None:
        with open(base + '.json', 'w') as f:
            json.dump(record, f, indent=1)
    if failures:
        with open(base + '.log', 'w') as f:
            f.write(failure_log(failures))
    elif os.path.exists(base + '.log'):
        os.remove(base + '.log')


def record(title, stamp, names, repeats, figures, failures):
    return {'title': title, 'stamp': asdict(stamp), 'names': list(names), 'repeats': repeats,
            'figures': [vars(f) for f in figures], 'failures': [[n, one_line(t)] for n, t in failures]}


def load_run_data(data):
    """A run's record as `record` makes it, with its stamp and figures as objects."""
    return dict(data, stamp=Stamp(**data['stamp']), figures=[Figure(**fig) for fig in data['figures']])


def load_run(path):
    """The record of the run written at `path`; None when there is none, or none of this form."""
    try:
        with open(path) as f:
            return load_run_data(json.load(f))
    except (OSError, ValueError, KeyError, TypeError):
        return None


# The README's headline figures, each at the largest size a run measured it.
HEADLINE = (
    'start-up, until shown and idle',
    'receive text',
    'receive text, peak memory',
    'storm 50 in flight, until all listed',
    'held, accepted',
    'memo send',
)


def headline(runs):
    """The short table of the README: for each build's run (label, record, link to its table), the
    headline figures at the largest size it measured, and beside it when, at which commit and on which
    machine each run ran."""
    rows = ['| figure | build | size | ours | baseline | ratio |', '|---|---|---|---|---|---|']
    stamps = []
    for label, run, link in runs:
        if run is None:
            continue
        for name in HEADLINE:
            found = [f for f in run['figures'] if f.name == name and median(f.ours) is not None]
            if not found:
                continue
            f = max(found, key=lambda f: f.x)
            unit = ' ' + f.unit if f.unit else ''
            rows.append('| %s | %s | %s | %s%s | %s%s | %s |' % (
                cell(name), label, cell(f.size), number(median(f.ours)), unit,
                number(median(f.base)) if median(f.base) is not None else '–',
                unit if median(f.base) is not None else '', number(median(f.ratios()))))
        s = run['stamp']
        repeats = 'median of %d repeats' % run['repeats'] if run['repeats'] > 1 else 'one run of each'
        stamps.append('- %s: [run of %s](%s) at commit %s, on %s; %s.'
                      % (label, s.when, link, s.commit, s.machine, repeats))
    if not stamps:
        return 'No benchmark run is recorded in docs/.\n'
    return '\n'.join(rows + [''] + stamps) + '\n'


def replace_block(text, key, block):
    """`text` with what stands between <!-- KEY --> and <!-- /KEY --> replaced by `block`."""
    start, end = '<!-- %s -->' % key, '<!-- /%s -->' % key
    pattern = re.escape(start) + '.*?' + re.escape(end)
    if not re.search(pattern, text, flags=re.S):
        raise ValueError('no %s ... %s in the text' % (start, end))
    return re.sub(pattern, lambda m: '%s\n%s%s' % (start, block, end), text, flags=re.S)


def update_file(path, key, block):
    with open(path) as f:
        text = f.read()
    with open(path, 'w') as f:
        f.write(replace_block(text, key, block))


def index(out_dir, pattern, link_prefix=''):
    """A list of the tables in `out_dir` whose names match `pattern`, each with its title and stamp
    line as the table itself gives them."""
    items = []
    for path in sorted(glob.glob(os.path.join(out_dir, pattern))):
        with open(path) as f:
            lines = f.read().splitlines()
        title = lines[0].lstrip('# ').strip() if lines else os.path.basename(path)
        stamp = next((line for line in lines if line.startswith('Run of ')), '')
        stamp = stamp[:1].lower() + stamp[1:].rstrip('.') if stamp else 'no stamp'
        items.append('- [%s](%s%s): %s' % (title, link_prefix, os.path.basename(path), stamp))
    return '\n'.join(items) + '\n' if items else 'No such table is in docs/.\n'
