"""The TCP terminal as its user meets it: started on a desktop, its controls found by what they show,
clicked and typed into, its list and log read back."""
import os
import time

from .control import ControlGone, plain_lines
from .process import Process
from .until import until

TITLE = 'TCP-терминал'


class Build:
    """Where a build's program and helpers are. `kind` is 'linux' or 'windows'."""

    def __init__(self, root, kind, build_dir=None):
        self.root = root
        self.kind = kind
        self.dir = os.path.abspath(build_dir or os.path.join(root, 'build', kind))
        self.wine_run = os.path.join(root, 'scripts', 'wine-run')
        self.tools_dir = os.path.join(self.dir, 'desktop-tools')
        # Memory of a sanitizer build says nothing about the program's own.
        try:
            with open(os.path.join(self.dir, 'CMakeCache.txt')) as f:
                self.sanitized = 'TCPTERM_SANITIZE:BOOL=ON' in f.read()
        except OSError:
            self.sanitized = False

    def exe(self, name):
        """The program itself, or a baseline or helper of the benchmarks folder."""
        file = name + ('.exe' if self.kind == 'windows' else '')
        for folder in (self.dir, os.path.join(self.dir, 'benchmarks')):
            if os.path.exists(os.path.join(folder, file)):
                return os.path.join(folder, file)
        raise FileNotFoundError(file + ' is not built in ' + self.dir)

    def tool(self, name):
        """A desktop-side tool, native on both builds."""
        return os.path.join(self.tools_dir, name)

    def command(self, name, *args):
        """argv that runs a program of this build (under Wine for the Windows build)."""
        if self.kind == 'windows':
            return [self.wine_run, self.exe(name)] + list(args)
        return [self.exe(name)] + list(args)

    def program_env(self, desktop):
        env = dict(desktop.env)
        if self.kind == 'linux':
            # Qt's own switches: the X server, and its controls published for screen readers.
            env.update(QT_QPA_PLATFORM='xcb', QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1', QT_ACCESSIBILITY='1')
        return env


class Terminal:
    def __init__(self, build, desktop):
        self.build = build
        self.desktop = desktop
        self.process = Process(build.command('tcpterm'), build.program_env(desktop))
        # Under Wine too the window names the process that shows it.
        shown = desktop.wait_window(TITLE, pid=self.process.pid)
        if shown is None:
            self.process.kill()
            raise RuntimeError('the window did not show: ' + self.process.errors()[-2000:])
        self.shown_after_ms, self.window = shown
        try:
            self._read_screen(build, desktop)
        except Exception:
            self.process.kill()
            raise

    def _read_screen(self, build, desktop):
        if build.kind == 'linux':
            from .linux_screen import LinuxScreen
            self.screen = LinuxScreen(desktop, self.process.pid)
        else:
            from .windows_screen import WindowsScreen
            self.screen = WindowsScreen(desktop, build.wine_run, build.exe('wininspect'), TITLE, self.window)
        self.refresh()

    def refresh(self):
        """Looks at the window again (after something was shown or hidden)."""
        self.controls = self.screen.controls()
        return self.controls

    def find(self, kind, caption=None, group=None):
        found = [c for c in self.controls if c.kind == kind and (caption is None or c.caption == caption)
                 and (group is None or c.group == group)]
        if not found:
            self.refresh()
            found = [c for c in self.controls if c.kind == kind and (caption is None or c.caption == caption)
                     and (group is None or c.group == group)]
        if not found:
            raise LookupError('no %s %r in %r' % (kind, caption, group))
        return sorted(found, key=lambda c: (c.rect[0], c.rect[1]))

    # Controls, named as the user sees them.
    def address_edit(self):
        return self.find('edit', group='Настройки')[0]

    def port_edit(self):
        return self.find('edit', group='Настройки')[1]

    def button(self, caption):
        return self.find('button', caption)[0]

    def check_box(self, caption):
        return self.find('check', caption)[0]

    def memo(self):
        return self.find('memo', group='Передача')[0]

    def connections(self):
        return self.find('memo', group='Соединения')[0]

    def log(self):
        return self.find('log')[0]

    # What a user does.
    def click(self, control):
        self.desktop.click(*control.center())

    def click_caption(self, kind, caption):
        self.click(self.find(kind, caption)[0])

    def focus(self, control, timeout=10.0):
        """Clicks `control` and waits until it has the keyboard focus, which follows the click a moment
        later (keys sent before would go elsewhere); False when it never gets it."""
        self.click(control)
        return bool(until(lambda: self.on(control, self.screen.focused), timeout))

    def on(self, control, ask, attempts=20):
        """ask(control) of the control as it is now: where the program has made the control anew in
        its place (the Windows log may be, again and again while text comes), the new one is found and
        asked."""
        for _ in range(attempts - 1):
            try:
                return ask(control)
            except ControlGone:
                self.refresh()
                control = self.find(control.kind, control.caption or None, control.group or None)[0]
        return ask(control)

    def wait_handled(self):
        """Returns once the window has handled all the input given to it so far: input is handled in
        order, so a check box clicked after it shows itself changed (and is clicked back)."""
        self.refresh()  # the boxes move when the list of connections shows or hides
        box = self.check_box('n')
        for _ in range(2):
            if self.click_box(box) is None:
                raise RuntimeError('the window does not take a click')

    def click_box(self, box, timeout_ms=60000, was=None):
        """Clicks a check box: milliseconds until the window shows the click and has taken it, None when
        it does not within the timeout. What changes first on the screen may be the pointer's hover, or
        the focus frame of an earlier click, so the box's state tells when the click was taken; a
        second click is then never given before the first was handled. `was` is the box's state
        before the click where the caller knows it: asking for it waits for a busy window under Wine,
        and a freeze that began before the click would not be timed."""
        if was is None:
            was = self.screen.checked(box)
        start = time.monotonic()
        ms = self.desktop.probe(*box.center(), region=box.rect, timeout_ms=timeout_ms)
        if ms is None:
            return None
        if self.screen.checked(box) != was:
            return ms
        if not until(lambda: self.screen.checked(box) != was, max(0.0, timeout_ms / 1000 - (time.monotonic() - start))):
            return None
        return (time.monotonic() - start) * 1000

    def wait_idle(self, timeout):
        """Waits until the program is idle (see Process.wait_idle), with the pointer put aside first
        once the window has handled the last click."""
        if not self.desktop.pointer_aside:
            self.wait_handled()
            self.desktop.park()
        return self.process.wait_idle(timeout=timeout)

    def replace_text(self, edit, text, attempts=5):
        """Clicks into a one-line edit, selects all it holds and types `text` over it; reads it back, and
        types again when the keys went elsewhere."""
        for attempt in range(attempts):
            if not self.focus(edit):
                continue
            self.desktop.keys('End', 'shift+Home', 'BackSpace')
            if len(text) > 20:
                # A long text is pasted, as a user would.
                self.screen.put_clipboard(text.encode())
                self.desktop.keys('ctrl+v')
            else:
                # Wine drops keys that come faster than its input thread takes them, the more so on a
                # busy machine: each new attempt types slower.
                delay = 5 if self.build.kind == 'linux' else 20 * (attempt + 1)
                self.desktop.type_text(text, delay_ms=delay)
            if until(lambda: self.screen.text(edit) == text, 3):
                return True
        self.last_typing_miss = (text, self.screen.text(edit))
        return False

    def type_lines(self, memo, lines, attempts=5):
        """Clicks into a memo, selects all it holds and types `lines` over it with Enter between them (a
        typed line feed is no Enter key to the toolkit); reads it back, and types again slower when the
        keys went elsewhere."""
        want = '\n'.join(lines)
        for attempt in range(attempts):
            if not self.focus(memo):
                continue
            self.desktop.keys('ctrl+End', 'ctrl+shift+Home')
            for i, line in enumerate(lines):
                if i:
                    self.desktop.keys('Return')
                self.desktop.type_text(line, delay_ms=40 * (attempt + 1))
            if until(lambda: '\n'.join(plain_lines(self.screen.text(memo))) == want, 3):
                return True
        return False

    def paste_into_memo(self, data, timeout=600.0):
        """Replaces the memo's text by pasting `data` (UTF-8 bytes) from the clipboard; False when the
        memo does not show it all within `timeout`."""
        self.screen.put_clipboard(data)
        memo = self.memo()
        self.click(memo)
        want = len(data.decode())
        deadline = time.monotonic() + timeout
        # A long paste takes a while to show: it is not given again on top of one still going in.
        patience = 3.0 + len(data) / 100000
        while time.monotonic() < deadline:
            self.desktop.keys('ctrl+Home', 'ctrl+shift+End', 'ctrl+v')
            if until(lambda: self.screen.length(memo) >= want, min(patience, deadline - time.monotonic())):
                return True
        return False

    def connect(self, role, port, address='127.0.0.1'):
        """Chooses the role ('Клиент' or 'Сервер'), types address and port and presses Connect."""
        self.click_caption('radio', role)
        if not (self.replace_text(self.address_edit(), address) and self.replace_text(self.port_edit(), str(port))):
            raise RuntimeError('the edits do not take what is typed: %r' % (getattr(self, 'last_typing_miss', None),))
        self.click(self.button('Соединить'))

    def serve(self, port, attempts=3):
        """Starts the server role on `port`: True once the port listens."""
        from . import peers
        for _ in range(attempts):
            self.connect('Сервер', port)
            if peers.wait_listening(port, 20) and self.wait_enabled('Отключить'):
                return True
            self.refresh()
            if self.find('button', 'Отключить')[0].enabled:
                self.click(self.button('Отключить'))
        return False

    def wait_enabled(self, caption, timeout=30.0):
        """Waits until the button with `caption` is enabled; False past the timeout."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.find('button', caption)[0].enabled:
                return True
            time.sleep(0.05)
            self.refresh()
        return False

    def response_ms(self, timeout_ms=60000, box='n'):
        """How long the window takes to show a click on a check box; a second click puts it back."""
        box = self.check_box(box)
        was = self.screen.checked(box)
        first = self.click_box(box, timeout_ms, was)
        self.click_box(box, timeout_ms, not was)
        return first

    # What a user reads.
    def text(self, control):
        return self.on(control, self.screen.text)

    def listed(self):
        """Lines of the connections list."""
        return [line for line in plain_lines(self.text(self.connections())) if line]

    def wait_shown(self, text, timeout=30.0):
        """Waits until the log ends with `text`, whatever line ends the control reports; False past the
        timeout."""
        want = '\n'.join(plain_lines(text))
        return bool(until(lambda: '\n'.join(plain_lines(self.text(self.log()))).endswith(want), timeout))

    def log_length(self):
        return self.on(self.log(), self.screen.length)

    def log_tail(self, count):
        return self.on(self.log(), lambda log: self.screen.tail(log, count))

    def box_shown(self, title='Информация'):
        """Whether a message box titled `title` shows now."""
        return self.desktop.wait_window(title, pid=self.process.pid, timeout_ms=0) is not None

    def message_box(self, title='Информация', timeout=10.0):
        """Waits for a message box titled `title`; its text, or None when none shows."""
        if self.desktop.wait_window(title, pid=self.process.pid, timeout_ms=int(timeout * 1000)) is None:
            return None
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            text = self.screen.dialog_text(title)
            if text:
                return text
            time.sleep(0.1)
        return ''

    def dismiss_box(self, title='Информация', timeout=10.0):
        """Presses Enter on the message box (its OK) and waits until it has gone."""
        self.desktop.keys('Return')
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.desktop.wait_window(title, pid=self.process.pid, timeout_ms=100) is None:
                return True
            time.sleep(0.1)
        return False

    def maximize(self):
        """Maximizes the window as a user does (its controls move: read them anew once it has taken it)."""
        self.screen.maximize(self.window)

    def restore(self):
        """Gives the window the size it had before it was maximized."""
        self.screen.restore(self.window)

    def picture(self, path):
        """Saves the window as it shows now, once the pointer is off it (no control keeps its hover look)
        and the program has drawn what that changed."""
        self.desktop.park()
        self.process.wait_idle(timeout=60)
        self.desktop.save_picture(self.window, path)

    def handles(self):
        """Open descriptors (Linux) or handles (Windows) of the program. Where Wine does not count a
        process's handles, the descriptors its process holds stand in (each socket handle keeps one)."""
        if self.build.kind == 'windows':
            count = self.screen.handles()
            if count > 0:
                return count
        return self.process.descriptors()

    def close(self, timeout=30.0):
        """Closes the window as its close box does; the exit code, or None when it does not end."""
        self.desktop.request_close(self.window)
        code = self.process.wait_exit(timeout)
        self.stop()
        return code

    def stop(self):
        self.screen.stop()
        self.process.kill()
