"""One control of the program's window as a reader outside the program finds it."""
from dataclasses import dataclass
from typing import Any


class ControlGone(LookupError):
    """The control asked about is no longer there: the program may have made one anew in its place."""


@dataclass
class Control:
    kind: str        # 'button', 'check', 'radio', 'edit', 'memo', 'log', 'group', 'label', 'panel'
    caption: str     # caption of buttons, boxes and groups; '' for texts
    rect: tuple      # screen x, y, width, height
    visible: bool
    enabled: bool
    ref: Any         # what the screen reader needs to ask about it again
    group: str = ''  # caption of the innermost group box around it

    def center(self):
        x, y, w, h = self.rect
        return x + w // 2, y + h // 2

    def inside(self, other):
        x, y, w, h = self.rect
        ox, oy, ow, oh = other.rect
        return w > 0 and ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


def assign_groups(controls):
    """Names each control after the smallest group box that holds it."""
    groups = [c for c in controls if c.kind == 'group' and c.rect[2] > 0]
    for c in controls:
        around = [g for g in groups if g is not c and c.inside(g)]
        if around:
            c.group = min(around, key=lambda g: g.rect[2] * g.rect[3]).caption
    return controls


def plain_lines(text):
    """The text's lines whatever line ends the control reports."""
    return text.replace('\r\n', '\n').replace('\r', '\n').split('\n')
