"""The table and the plot of a run, and their place in the README."""
import os
import platform
import re

from .figures import median, spread


def machine():
    model = ''
    try:
        with open('/proc/cpuinfo') as f:
            model = next((line.split(':', 1)[1].strip() for line in f if line.startswith('model name')), '')
    except OSError:
        pass
    return '%s, %d CPUs, %s %s' % (model or platform.machine(), os.cpu_count(), platform.system(), platform.release())


def table(title, figures):
    rows = ['### ' + title, '',
            'Median (range) of the repeats; ratio = ours / baseline of the same repeat.', '',
            '| figure | size | ours | baseline | ratio | unit | notes |', '|---|---|---|---|---|---|---|']
    for f in figures:
        rows.append('| %s | %s | %s | %s | %s | %s | %s |' % (
            f.name, f.size, spread(f.ours), spread(f.base), spread(f.ratios()), f.unit, '; '.join(f.notes)))
    return '\n'.join(rows) + '\n'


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
    fig.savefig(path, dpi=90)
    plt.close(fig)


def update_readme(readme, kind, title, table_path, plot_path):
    """Puts the latest table and plot of the build between the README's markers for it."""
    start, end = '<!-- bench:%s -->' % kind, '<!-- /bench:%s -->' % kind
    rel = os.path.relpath(plot_path, os.path.dirname(os.path.abspath(readme)))
    with open(table_path) as f:
        block = '%s\n%s\n![Cost against size, %s](%s)\n%s' % (start, f.read(), title, rel, end)
    with open(readme) as f:
        text = f.read()
    if start in text:
        text = re.sub(re.escape(start) + '.*?' + re.escape(end), lambda m: block, text, flags=re.S)
    else:
        text = text.rstrip('\n') + '\n\n' + block + '\n'
    with open(readme, 'w') as f:
        f.write(text)
