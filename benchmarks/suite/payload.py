"""What the peers send: text lines, random bytes with every byte value, memo lines."""
import random

MiB = 1 << 20


def text_lines(size, seed=1):
    """Printable lines ending in CR LF, `size` bytes in all."""
    rng = random.Random(seed)
    letters = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:-'
    lines, total = [], 0
    while total < size:
        line = ''.join(rng.choice(letters) for _ in range(rng.randint(20, 100))) + '\r\n'
        lines.append(line)
        total += len(line)
    block = ''.join(lines).encode('ascii')
    # Repeat a block rather than draw every byte: the program's cost does not depend on it.
    return (block * (size // len(block) + 1))[:size]


def random_bytes(size, seed=2):
    """Random bytes in which every value 0..255 occurs, zero bytes and control bytes included."""
    rng = random.Random(seed)
    block = bytearray(range(256)) + bytearray(rng.getrandbits(8) for _ in range(min(size, MiB) - 256))
    return bytes((block * (size // len(block) + 1))[:size])


def random_chunks(data, seed=3, largest=65536):
    """`data` cut at random places, from single bytes up to `largest`."""
    rng = random.Random(seed)
    at = 0
    while at < len(data):
        n = rng.choice((1, rng.randint(1, 64), rng.randint(1, largest)))
        yield data[at:at + n]
        at += n


def memo_lines(count, seed=4, longest=40):
    """Numbered lines of 5 to `longest` letters after the number."""
    rng = random.Random(seed)
    return ['%05d %s' % (i, ''.join(rng.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(rng.randint(5, longest))))
            for i in range(count)]


def shown_letters(data):
    """What of `data` any reader of the log must find as it stands: its letters and digits. Line ends,
    control bytes and the Windows-1251 upper half are shown by the program in its own ways."""
    return bytes(b for b in data if 0x21 <= b <= 0x7E)
