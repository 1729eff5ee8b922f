"""The one starter of private X servers (Xvfb): the desktops of the driver and, run as a program, the
display of ./test (through scripts/xvfb.sh), which it prints as "NUMBER PID" and leaves running."""
import os
import subprocess
import sys
import time


def start():
    """(display number, the Xvfb process) on the first number whose lock file it can make; the server's
    own lock keeps two started at once from sharing a number. None when none starts."""
    for number in range(90, 400):
        if os.path.exists('/tmp/.X%d-lock' % number) or os.path.exists('/tmp/.X11-unix/X%d' % number):
            continue
        xvfb = subprocess.Popen(['Xvfb', ':%d' % number, '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if xvfb.poll() is not None:
                break
            if os.path.exists('/tmp/.X11-unix/X%d' % number) and _owns_lock(number, xvfb.pid):
                return number, xvfb
            time.sleep(0.05)
        if xvfb.poll() is None:
            xvfb.kill()
        xvfb.wait()
    return None


def _owns_lock(number, pid):
    try:
        with open('/tmp/.X%d-lock' % number) as f:
            return int(f.read().strip()) == pid
    except (OSError, ValueError):
        return False


if __name__ == '__main__':
    started = start()
    if started is None:
        sys.exit('Xvfb did not start')
    print(started[0], started[1].pid)
