"""Reads a Windows program's window from outside: a small inspector runs in the same Wine prefix and
asks the controls by message, as any other program could."""
import subprocess
import threading

from .control import Control, ControlGone, assign_groups

_BUTTON_KINDS = {'Клиент': 'radio', 'Сервер': 'radio', 'r': 'check', 'n': 'check'}


def _unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == '\\' and i + 1 < len(text):
            out.append({'n': '\n', 'r': '\r', '\\': '\\'}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return ''.join(out)


class WindowsScreen:
    # Its questions go one at a time to the inspector, so a watch's thread may ask too.
    thread_safe = True

    def __init__(self, desktop, wine_run, inspector, title, x_window=0):
        self.title = title
        self.x_window = x_window  # which of the windows so titled is the program's
        self._helper = subprocess.Popen([wine_run, inspector], env=desktop.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.window = None
        self._asking = threading.Lock()

    def _ask(self, line):
        with self._asking:
            self._helper.stdin.write((line + '\n').encode())
            self._helper.stdin.flush()
            answer = self._helper.stdout.readline().decode('utf-8', errors='replace').rstrip('\r\n')
        if answer == 'gone':
            raise ControlGone(line)
        return answer

    def dialog_text(self, title):
        """The texts of the window titled `title` (a message box), or None."""
        labels = [c.caption for c in self._tree(title) if c.kind == 'label' and c.caption]
        return '\n'.join(labels) if labels else None

    def controls(self):
        found = self._tree(self.title, self.x_window)
        assign_groups(found)
        for c in found:
            if c.kind == 'text':
                c.kind, c.caption = ('edit' if c.group == 'Настройки' else 'memo'), ''
        return found

    def _tree(self, title, x_window=0):
        self._helper.stdin.write(('tree %d %s\n' % (x_window, title)).encode())
        self._helper.stdin.flush()
        found = []
        for raw in iter(self._helper.stdout.readline, b''):
            line = raw.decode('utf-8', errors='replace').rstrip('\r\n')
            if line == 'end':
                break
            if line.startswith('window '):
                if title == self.title:
                    self.window = int(line.split()[1])
                continue
            if not line.startswith('control '):
                continue  # what Wine itself may print
            fields = line.split(' ', 10)
            handle, cls = int(fields[1]), fields[2]
            rect = tuple(int(v) for v in fields[3:7])
            visible, enabled, checked = fields[7] == '1', fields[8] == '1', int(fields[9])
            caption = _unescape(fields[10]) if len(fields) > 10 else ''
            if cls == 'Button':
                kind = _BUTTON_KINDS.get(caption, 'button')
            elif cls.endswith('GroupBox'):
                kind = 'group'
            elif cls.lower().startswith('richedit'):
                kind, caption = 'log', ''
            elif cls == 'Edit':
                kind = 'text'
            elif cls == 'Static':
                kind = 'label'
            else:
                kind = 'panel'
            c = Control(kind, caption, rect, visible, enabled, handle)
            c.checked_state = checked
            found.append(c)
        return found

    def checked(self, control):
        return int(self._ask('checked %d' % control.ref).split()[1]) == 1

    def length(self, control):
        return int(self._ask('length %d' % control.ref).split()[1])

    def text(self, control):
        answer = self._ask('text %d' % control.ref)
        return _unescape(answer.split(' ', 2)[2]) if answer.count(' ') >= 2 else ''

    def tail(self, control, count):
        return self.text(control)[-count:] if count else ''

    def put_clipboard(self, data):
        """Puts `data` (UTF-8 bytes) on the clipboard as a copy in another Windows program would: Wine's
        clipboard follows only the X display its server started on, which may not be this one."""
        self._helper.stdin.write(b'clip %d\n' % len(data) + data)
        self._helper.stdin.flush()
        if self._helper.stdout.readline().strip() != b'ok':
            raise RuntimeError('the clipboard does not take the text')

    def read_clipboard(self):
        """What the clipboard holds as UTF-8 bytes, read as a paste in another Windows program would;
        None when it holds no text."""
        self._helper.stdin.write(b'getclip\n')
        self._helper.stdin.flush()
        size = int(self._helper.stdout.readline().split()[1])
        return self._helper.stdout.read(size) if size >= 0 else None

    def focused(self, control):
        """True when `control` has the keyboard focus."""
        return int(self._ask('focus %d' % control.ref).split()[1]) == control.ref

    def maximize(self, x_window):
        """Tells the program's window to maximize, as a click on its maximize box does."""
        self._window_command('maximize')

    def restore(self, x_window):
        """Tells the program's window to take the size it had before it was maximized."""
        self._window_command('restore')

    def _window_command(self, command):
        if self.window is None:
            self.controls()
        if self._ask('%s %d' % (command, self.window)) != 'ok':
            raise RuntimeError('the window does not take the message to %s' % command)

    def handles(self):
        if self.window is None:
            self.controls()
        return int(self._ask('handles %d' % self.window).split()[1])

    def stop(self):
        if self._helper.poll() is None:
            try:
                self._helper.stdin.write(b'quit\n')
                self._helper.stdin.flush()
                self._helper.wait(10)
            except (OSError, subprocess.TimeoutExpired):
                self._helper.kill()
                self._helper.wait()
