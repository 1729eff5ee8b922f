"""Repeated measurements, their median and range, and the ratio to the baseline of the same repeat."""
import statistics
from dataclasses import dataclass, field


@dataclass
class Figure:
    name: str                 # e.g. 'receive text'
    size: str                 # e.g. '32 MiB'
    x: float                  # the size as a number, for the plot
    unit: str                 # e.g. 'MiB/s'
    ours: list = field(default_factory=list)
    base: list = field(default_factory=list)
    notes: list = field(default_factory=list)
    higher_is_better: bool = False

    def add(self, ours, base=None):
        self.ours.append(ours)
        self.base.append(base)

    def ratios(self):
        """ours / baseline per repeat, for repeats that have both."""
        return [o / b for o, b in zip(self.ours, self.base) if o is not None and b not in (None, 0)]

    def note(self, text):
        if text not in self.notes:
            self.notes.append(text)


def spread(values, digits=3):
    """'median (min–max)' of the values that exist; '–' when none does."""
    values = [v for v in values if v is not None]
    if not values:
        return '–'
    fmt = lambda v: ('%.' + str(digits) + 'g') % v
    if len(values) == 1:
        return fmt(values[0])
    return '%s (%s–%s)' % (fmt(statistics.median(values)), fmt(min(values)), fmt(max(values)))


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None
