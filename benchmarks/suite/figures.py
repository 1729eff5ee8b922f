"""Repeated measurements, their median and range, the ratio to the baseline of the same repeat, and how
a figure is written in a table."""
import decimal
import statistics
from dataclasses import dataclass, field

KiB = 1024
MiB = 1024 * 1024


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


def number(value):
    """A figure as a reader wants it: whole numbers without a point, three significant digits below
    100, never an exponent; '–' for none."""
    if value is None:
        return '–'
    if isinstance(value, bool):
        return str(int(value))
    if float(value).is_integer() or abs(value) >= 100:
        return str(int(round(value)))
    text = format(decimal.Decimal('%.3g' % value), 'f')
    return text


def spread(values):
    """'median (min–max)' of the values that exist; the value alone when there is one or all are equal;
    '–' when none does."""
    values = [v for v in values if v is not None]
    if not values:
        return '–'
    low, high = min(values), max(values)
    if number(low) == number(high):
        return number(values[0])
    return '%s (%s–%s)' % (number(statistics.median(values)), number(low), number(high))


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def size_in_bytes(count):
    """A size of bytes in the largest unit that keeps it at 1 or more: '64 KiB', '2 MiB', '1.5 MiB'."""
    if count is None:
        return '–'
    if abs(count) >= MiB:
        return number(count / MiB) + ' MiB'
    if abs(count) >= KiB:
        return number(count / KiB) + ' KiB'
    return '%s bytes' % number(count)


def size_of_flood(mib):
    """The label of a flood of `mib` MiB."""
    return size_in_bytes(mib * MiB)
