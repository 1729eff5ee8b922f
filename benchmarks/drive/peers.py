"""Plain loopback peers of the program: sockets written here, never the program's own elements."""
import queue
import random
import socket
import struct
import subprocess
import threading
import time

LOOPBACK = '127.0.0.1'


def free_port():
    """A TCP port that nothing uses now, below the range of ephemeral ports: a port the system handed
    to a client may still be held by its closed connections, and a listener without address reuse (as
    the program's is) could not bind it."""
    low = 32768
    try:
        with open('/proc/sys/net/ipv4/ip_local_port_range') as f:
            low = int(f.read().split()[0])
    except (OSError, ValueError):
        pass
    used = {local for local, _, _, _ in tcp_entries()}
    rng = random.Random()
    while True:
        port = rng.randrange(10000, low)
        if port in used:
            continue
        with socket.socket() as s:
            try:
                s.bind(('0.0.0.0', port))
            except OSError:
                continue
        return port


def connect(port, timeout=10.0):
    s = socket.create_connection((LOOPBACK, port), timeout=timeout)
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return s


def receive_exactly(sock, expected, program=None, timeout=60.0):
    """Reads until `expected` came (or the peer closed, or `timeout`). With `program` (a Terminal), then
    waits until it is idle, since what it could still send would have been sent by then, and adds what
    followed."""
    sock.settimeout(0.05)
    got = bytearray()
    deadline = time.monotonic() + timeout
    while len(got) < len(expected) and time.monotonic() < deadline:
        try:
            data = sock.recv(1 << 20)
        except socket.timeout:
            continue
        except OSError:
            return bytes(got)
        if not data:
            return bytes(got)
        got += data
    if program:
        program.wait_idle(timeout=timeout)
        got += drain(sock)
    return bytes(got)


def drain(sock):
    """What has arrived on `sock` and not been read yet; does not wait."""
    got = bytearray()
    sock.setblocking(False)
    while True:
        try:
            data = sock.recv(1 << 20)
        except OSError:
            break
        if not data:
            break
        got += data
    return bytes(got)


def client_from(address, port):
    """A client of the program bound to a loopback source `address` (127.x.y.z), so the list names it."""
    s = socket.socket()
    s.bind((address, 0))
    s.connect((LOOPBACK, port))
    return s


def reset(sock):
    """Closes with a reset instead of the orderly end (SO_LINGER with zero time)."""
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))
    sock.close()


class Listener:
    """A server on loopback for the program's client role: accepts in a thread of its own and keeps
    every byte each connection sends."""

    def __init__(self, port=0, keep=True):
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind((LOOPBACK, port))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]
        self.keep = keep
        self.connections = []
        self.received = []      # bytes per connection (when kept)
        self.counts = []        # byte counts per connection
        self.last_arrival = 0.0
        self.accepted = threading.Event()
        self._lock = threading.Lock()
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            with self._lock:
                index = len(self.connections)
                self.connections.append(conn)
                self.received.append(bytearray())
                self.counts.append(0)
            self.accepted.set()
            threading.Thread(target=self._read, args=(conn, index), daemon=True).start()

    def _read(self, conn, index):
        while True:
            try:
                data = conn.recv(1 << 20)
            except OSError:
                return
            if not data:
                return
            with self._lock:
                self.counts[index] += len(data)
                if self.keep:
                    self.received[index] += data
                self.last_arrival = time.monotonic()

    def wait_connection(self, timeout=30.0):
        return self.accepted.wait(timeout)

    def wait_bytes(self, count, index=0, quiet=0.5, timeout=600.0):
        """Waits until connection `index` has `count` bytes and nothing more came for `quiet` s;
        the monotonic time of the last arrival, or None when too few came."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self._lock:
                got = self.counts[index] if index < len(self.counts) else 0
                last = self.last_arrival
            if got >= count and time.monotonic() - last >= quiet:
                return last
            time.sleep(0.005)
        return None

    def close(self):
        try:
            self.sock.shutdown(socket.SHUT_RDWR)  # wakes the accepting thread, so the port is free at once
        except OSError:
            pass
        self.sock.close()
        for c in self.connections:
            try:
                c.close()
            except OSError:
                pass


class Storm:
    """Many clients at once, run by the storm tool so that the peer side is never the slow one."""

    def __init__(self, tool, port, count, in_flight, connect_timeout_ms=60000):
        self.proc = subprocess.Popen([tool, LOOPBACK, str(port), str(count), str(in_flight),
                                      str(connect_timeout_ms)], text=True,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.started = time.monotonic()
        self._lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self._connected = None

    def _read(self):
        for line in self.proc.stdout:
            self._lines.put(line)
        self._lines.put('')

    def _answer(self, timeout=None):
        try:
            return self._lines.get(timeout=timeout).split()
        except queue.Empty:
            return None

    def connects_ended(self):
        """True once every connect has ended, connected or failed; does not wait."""
        if self._connected is None:
            words = self._answer(timeout=0)
            if words is not None:
                self._take_connected(words)
        return self._connected is not None

    def _take_connected(self, words):
        if not words or words[0] != 'connected':
            raise RuntimeError('storm ended early')
        self._connected = int(words[1]), int(words[2]), float(words[3])

    def wait_connected(self):
        """(connected, failed, ms) once every connect has ended."""
        if self._connected is None:
            self._take_connected(self._answer())
        return self._connected

    def expect(self, count, grace_ms):
        """After something was sent to all: (exact, more, less, monotonic seconds of the last byte)."""
        self.proc.stdin.write('expect %d %d\n' % (count, grace_ms))
        self.proc.stdin.flush()
        words = self._answer()
        return int(words[1]), int(words[2]), int(words[3]), float(words[4]) / 1000.0

    def close(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.write('close\nquit\n')
                self.proc.stdin.flush()
                self.proc.wait(10)
            except (OSError, subprocess.TimeoutExpired):
                self.proc.kill()  # still connecting: its clients end with it
                self.proc.wait()


def established(port):
    """Server-side ends of established loopback connections on `port`, the listener's accept queue
    length (accepted = first - second), and the connections still in their handshake."""
    conns, queue_length, handshakes = 0, 0, 0
    hexport = ':%04X' % port
    with open('/proc/net/tcp') as f:
        next(f)
        for line in f:
            fields = line.split()
            local, state = fields[1], fields[3]
            if not local.endswith(hexport):
                continue
            if state == '01':
                conns += 1
            elif state == '03':
                handshakes += 1
            elif state == '0A':
                queue_length += int(fields[4].split(':')[1], 16)
    return conns, queue_length, handshakes


def tcp_entries():
    with open('/proc/net/tcp') as f:
        next(f)
        for line in f:
            fields = line.split()
            local, remote, state = fields[1], fields[2], fields[3]
            rx = int(fields[4].split(':')[1], 16)
            yield int(local.split(':')[1], 16), int(remote.split(':')[1], 16), state, rx


def unread(remote_port):
    """Bytes that arrived on connections to `remote_port` and that their owner has not read yet."""
    return sum(rx for _, remote, state, rx in tcp_entries() if remote == remote_port and state == '01')


def listening(port):
    return any(local == port and state == '0A' for local, _, state, _ in tcp_entries())


def wait_listening(port, timeout=30.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if listening(port):
            return True
        time.sleep(0.02)
    return False
