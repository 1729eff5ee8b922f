"""A private X server for one run, with the user's mouse and keyboard on it."""
import os
import subprocess
import tempfile
import threading

from . import xserver


class Desktop:
    """Xvfb on a display of its own; with `accessibility` also a private session bus on which a Qt
    program publishes its controls (read by linux_screen)."""

    def __init__(self, tools_dir, accessibility=False):
        self.tools_dir = tools_dir
        self._processes = []
        self._runtime = None
        started = xserver.start()
        if started is None:
            self.stop()
            raise RuntimeError('Xvfb did not start')
        number, xvfb = started
        self._processes.append(xvfb)
        self.env = dict(os.environ, DISPLAY=':%d' % number)
        if accessibility:
            # The accessibility bus puts its socket in the runtime folder: one of its own per desktop,
            # or desktops running side by side would take each other's.
            self._runtime = tempfile.TemporaryDirectory(prefix='desktop-runtime-')
            self.env['XDG_RUNTIME_DIR'] = self._runtime.name
            read_end, write_end = os.pipe()
            bus = subprocess.Popen(['dbus-daemon', '--session', '--nofork', '--print-address=%d' % write_end],
                                   pass_fds=(write_end,), env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            self._processes.append(bus)
            address = self._read_line(read_end)
            if not address:
                self.stop()
                raise RuntimeError('dbus-daemon did not start')
            self.env['DBUS_SESSION_BUS_ADDRESS'] = address
        self._probe = subprocess.Popen([os.path.join(tools_dir, 'xprobe')], env=self.env, text=True,
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self._processes.append(self._probe)
        self._probe_lock = threading.Lock()  # watchers click from threads of their own
        # False once a click may have left the pointer over a control.
        self.pointer_aside = True

    @staticmethod
    def _read_line(fd):
        data = b''
        while not data.endswith(b'\n'):
            chunk = os.read(fd, 4096)
            if not chunk:
                break
            data += chunk
        os.close(fd)
        return data.decode().strip()

    def _ask(self, line):
        with self._probe_lock:
            self._probe.stdin.write(line + '\n')
            self._probe.stdin.flush()
            return self._probe.stdout.readline().strip()

    def click(self, x, y):
        self._ask('click %d %d' % (x, y))
        self.pointer_aside = False

    def probe(self, x, y, region, timeout_ms=60000):
        """Clicks at x, y; milliseconds until `region` (x, y, w, h) of the screen changes, None past the timeout."""
        answer = self._ask('probe %d %d %d %d %d %d %d' % ((x, y) + tuple(region) + (timeout_ms,)))
        self.pointer_aside = False
        return None if answer == 'timeout' else float(answer)

    def park(self):
        """Puts the pointer in the screen's bottom-right corner, off every window: a pointer left over
        a control keeps Wine polling it for hover, so the program would never look idle. Only once the
        last click has been handled: a button that sees the pointer leave first takes no click."""
        self._ask('park')
        self.pointer_aside = True

    def wait_window(self, title, pid=0, timeout_ms=60000):
        """(milliseconds waited, window id) once a window titled `title` is viewable, or None."""
        answer = self._ask('waitwin %d %s\t%d' % (pid, title, timeout_ms))
        if answer == 'timeout':
            return None
        ms, window = answer.split()
        return float(ms), int(window)

    def request_close(self, window):
        """Asks the window to close, as the close box of a window manager would."""
        self._ask('close %d' % window)

    def maximize(self, window):
        """Moves and sizes the X window `window` to the whole screen, as a window manager maximizes it."""
        self._ask('maximize %d' % window)

    def place(self, window, rect):
        """Moves and sizes the X window `window` to `rect` (x, y, width, height) of the screen."""
        self._ask('place %d %d %d %d %d' % ((window,) + tuple(rect)))

    def window_rect(self, window):
        """(x, y, width, height) of the X window `window` on the screen, or None when it is not there."""
        answer = self._ask('rect %d' % window)
        return None if answer == 'none' else tuple(int(v) for v in answer.split())

    def repaint_ms(self, window, hold_ms, timeout_ms):
        """Covers the X window `window` with another window for `hold_ms`, then uncovers it: (milliseconds
        until it shows again what it showed before, None past the timeout; the share of its pixels it
        showed again by then)."""
        answer = self._ask('repaint %d %d %d' % (window, hold_ms, timeout_ms)).split()
        if answer[0] == 'timeout':
            return None, float(answer[1])
        return float(answer[0]), 1.0

    def keys(self, *names):
        """Presses key combinations (X key names, e.g. 'ctrl+v', 'Return')."""
        subprocess.run(['xdotool', 'key', '--clearmodifiers'] + list(names), env=self.env, check=True)

    def type_text(self, text, delay_ms=5):
        if text:
            subprocess.run(['xdotool', 'type', '--delay', str(delay_ms), '--', text], env=self.env, check=True)

    def put_clipboard(self, data):
        """Owns the clipboard with `data` (bytes, UTF-8), as a copy in another program would."""
        subprocess.run(['xclip', '-selection', 'clipboard', '-i'], input=data, env=self.env, check=True)

    def read_clipboard(self, timeout=60.0):
        """What the clipboard holds as UTF-8 bytes, asked of its owner as a paste elsewhere would; None
        when it holds no text or its owner does not answer."""
        try:
            done = subprocess.run(['xclip', '-selection', 'clipboard', '-o', '-t', 'UTF8_STRING'],
                                  capture_output=True, env=self.env, timeout=timeout)
        except subprocess.TimeoutExpired:
            return None
        return done.stdout if done.returncode == 0 else None

    def save_picture(self, window, path):
        """Saves what the X window `window` shows now as a PNG file."""
        subprocess.run(['import', '-window', str(window), '-strip', 'png:' + path], env=self.env, check=True)

    def stop(self):
        for p in reversed(self._processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self._processes = []
        if self._runtime:
            self._runtime.cleanup()
            self._runtime = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
