"""Reads a Qt program's window from outside through the accessibility bus, as a screen reader does."""
import os
import time

from .control import Control, assign_groups

_KINDS = {'push button': 'button', 'check box': 'check', 'radio button': 'radio', 'label': 'label',
          'panel': 'group', 'frame': 'panel', 'text': 'text'}


def _atspi(env):
    # The library joins the bus named in this process's environment when first used.
    os.environ['DBUS_SESSION_BUS_ADDRESS'] = env['DBUS_SESSION_BUS_ADDRESS']
    os.environ['DISPLAY'] = env['DISPLAY']
    import gi
    gi.require_version('Atspi', '2.0')
    from gi.repository import Atspi
    # A program that was killed may stay listed for a while; asking it must not hang for long.
    Atspi.set_timeout(2000, 15000)
    return Atspi


class LinuxScreen:
    """The windows that process `pid` publishes on the desktop's accessibility bus."""

    # The accessibility bus is asked from the driving thread only.
    thread_safe = False

    def __init__(self, desktop, pid, timeout=90.0):
        self.Atspi = _atspi(desktop.env)
        self.desktop = desktop
        self.pid = pid
        self._normal_rect = None  # where the window was before it was maximized
        deadline = time.monotonic() + timeout
        self.app = None
        while self.app is None and time.monotonic() < deadline:
            desk = self.Atspi.get_desktop(0)
            for i in reversed(range(desk.get_child_count())):  # the newest first
                app = desk.get_child_at_index(i)
                try:
                    if app is not None and app.get_process_id() == pid:
                        self.app = app
                        break
                except Exception:
                    pass
            if self.app is None:
                time.sleep(0.1)
        if self.app is None:
            desk = self.Atspi.get_desktop(0)
            apps = [desk.get_child_at_index(i) for i in range(desk.get_child_count())]
            raise RuntimeError('the program (%d) publishes no accessible window; %d others do'
                               % (pid, len([a for a in apps if a is not None])))

    def controls(self):
        found = []
        self._walk(self.app, found, 0)
        texts = [c for c in found if c.kind == 'text']
        assign_groups(found)
        for c in texts:
            c.kind = 'log' if c.group == 'Приём' else 'edit' if c.group == 'Настройки' else 'memo'
            c.caption = ''
        return found

    def _walk(self, node, found, depth):
        try:
            role = node.get_role_name()
        except Exception:
            return
        if role in _KINDS and depth > 0:
            e = node.get_extents(self.Atspi.CoordType.SCREEN)
            states = node.get_state_set()
            visible = states.contains(self.Atspi.StateType.SHOWING) and e.width > 0
            found.append(Control(_KINDS[role], node.get_name() or '', (e.x, e.y, e.width, e.height), visible,
                                 states.contains(self.Atspi.StateType.ENABLED), node))
            if role == 'text':
                return  # its children are scroll bars
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                self._walk(child, found, depth + 1)

    def dialog_text(self, title):
        """The texts of the program's window titled `title` (a message box), or None."""
        for i in range(self.app.get_child_count()):
            top = self.app.get_child_at_index(i)
            if top is not None and top.get_name() == title:
                found = []
                self._walk(top, found, 0)
                return '\n'.join(c.caption for c in found if c.kind == 'label' and c.caption)
        return None

    def checked(self, control):
        return control.ref.get_state_set().contains(self.Atspi.StateType.CHECKED)

    def put_clipboard(self, data):
        """Puts `data` (UTF-8 bytes) on the desktop's clipboard, as a copy in another program would."""
        self.desktop.put_clipboard(data)

    def read_clipboard(self):
        """What the desktop's clipboard holds as UTF-8 bytes, as a paste elsewhere would read it."""
        return self.desktop.read_clipboard()

    def focused(self, control):
        """True when `control` has the keyboard focus."""
        return control.ref.get_state_set().contains(self.Atspi.StateType.FOCUSED)

    def length(self, control):
        return self.Atspi.Text.get_character_count(control.ref)

    def text(self, control):
        return self.tail(control, self.length(control))

    def tail(self, control, count):
        n = self.length(control)
        return self.Atspi.Text.get_text(control.ref, max(0, n - count), n)

    def maximize(self, x_window):
        """Maximizes the program's window as a window manager does: the X window sized to the screen."""
        if self._normal_rect is None:
            self._normal_rect = self.desktop.window_rect(x_window)
        self.desktop.maximize(x_window)

    def restore(self, x_window):
        """Gives the program's window back the place and size it had before it was maximized."""
        if self._normal_rect is not None:
            self.desktop.place(x_window, self._normal_rect)
            self._normal_rect = None

    def handles(self):
        return None  # descriptors are read from /proc on this build

    def stop(self):
        pass
