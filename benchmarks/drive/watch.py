"""Watches how fast the window answers while something else goes on."""
import threading

from .until import until


class ResponseWatch:
    """Clicks a check box of the window every `interval` seconds in a thread of its own and keeps the
    time each click took to show (and to be taken, where the screen may be read from that thread: see
    Terminal.click_box); `worst` is the longest freeze seen. The box is left as it was found
    (an even number of clicks), so what the program sends does not change. Given the box and its
    state, it reads nothing of the window before it starts, so it may start while the window is busy."""

    def __init__(self, terminal, interval=0.1, timeout_ms=120000, box=None, checked=None):
        self.samples = []
        self.timeouts = 0
        self._terminal = terminal
        self._interval = interval
        self._timeout_ms = timeout_ms
        self._stop = threading.Event()
        self._go = threading.Event()
        self._go.set()
        self._held = threading.Event()
        if box is None:
            terminal.refresh()  # the layout may have changed since the window was first read
            box = terminal.check_box('n')
        self._box = box
        # The box's state is followed click by click, never asked before one: the asking would wait
        # for a busy window, and the freeze would not be timed.
        if checked is None and terminal.screen.thread_safe:
            checked = terminal.screen.checked(box)
        self._checked = checked
        self._clicks = 0
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        terminal = self._terminal
        while not self._stop.is_set() or self._clicks % 2:
            if terminal.screen.thread_safe:
                ms = terminal.click_box(self._box, self._timeout_ms, self._checked)
                self._checked = not self._checked  # taken now, or later in its turn
            else:
                ms = terminal.desktop.probe(*self._box.center(), region=self._box.rect, timeout_ms=self._timeout_ms)
            self._clicks += 1
            if ms is None:
                self.timeouts += 1
            else:
                self.samples.append(ms)
            if self._clicks % 2 == 0:
                self._stop.wait(self._interval)
                if not self._go.is_set():
                    self._held.set()
                    while not self._go.wait(0.05) and not self._stop.is_set():
                        pass
                    self._held.clear()

    def pause(self, timeout=180.0):
        """Holds the clicks with the box as it was found, e.g. while the program sends what the box
        chooses; returns once they are held (True), or False past the timeout."""
        self._go.clear()
        return until(lambda: self._held.is_set() or not self._thread.is_alive(), timeout) is not None

    def resume(self):
        self._go.set()

    def wait_samples(self, count, timeout=120.0):
        """Waits until `count` clicks have been timed (or have timed out)."""
        return until(lambda: len(self.samples) + self.timeouts >= count, timeout) is not None

    def stop(self):
        self._stop.set()
        self._thread.join()
        return self

    @property
    def worst(self):
        return max(self.samples) if self.samples else None
