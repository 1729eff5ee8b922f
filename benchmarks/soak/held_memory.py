"""The log's memory budget with memory that the log does not hold: the program as a client receives the
same random bytes twice (the toolkits take the most memory a character for them), in a program of its
own each time: once as it starts, and once with a large memo held in the Send box. With the memo the
log must keep at least half of what it keeps without."""
from drive import peers
from drive.watch import ResponseWatch
from suite.figures import size_in_bytes
from suite.payload import MiB, memo_lines, random_bytes
from .common import Outcome, PrivatePeak, check_answer, finish, start_client, wait_rested, worst_of


def memo_text(size):
    """Memo lines, `size` bytes of them or a little more: a block of 1 MiB repeated."""
    block = ''.join(line + '\n' for line in memo_lines(MiB // 30)).encode()
    return (block * (size // len(block) + 1))[:size].rsplit(b'\n', 1)[0]


def kept(ctx, data, memo, out):
    """Characters in the log once it has shown `data`, with `memo` in the Send box first; the peak of
    private memory meanwhile, and the worst answer to the "n" box clicked every 100 ms."""
    listener = peers.Listener(keep=False)
    term = None
    try:
        term = start_client(ctx, listener)
        if memo and not term.paste_into_memo(memo, timeout=ctx.timeout):
            raise RuntimeError('the memo does not show the pasted lines')
        term.wait_idle(timeout=ctx.timeout)
        private = PrivatePeak(term.process)
        watch = ResponseWatch(term)
        listener.connections[0].sendall(data)
        rested = wait_rested(term, listener.port, ctx.timeout)
        watch.stop()
        if not rested:
            raise RuntimeError('the program did not show what it received within %d s' % ctx.timeout)
        term.wait_idle(timeout=ctx.timeout)
        peak = private.stop()
        length = term.log_length()
        finish(term, out)
        return length, peak, None if watch.timeouts else watch.worst
    finally:
        if term:
            term.stop()
        listener.close()


def run(ctx, memo_bytes, received_bytes):
    out = Outcome('%s memo held, then %s received' % (size_in_bytes(memo_bytes), size_in_bytes(received_bytes)))
    data = random_bytes(received_bytes, seed=7)
    without, peak_without, worst_without = kept(ctx, data, None, out)
    memo = memo_text(memo_bytes)
    held, peak_held, worst_held = kept(ctx, data, memo, out)
    if not ctx.tiny:
        out.check(2 * held >= without, 'with the memo the log kept %d characters, under half of the %d without'
                  % (held, without))
    worst = worst_of([worst_without, worst_held])
    check_answer(ctx, out, worst, 'while the text was shown')
    out.figures.update(worst_answer_ms=worst, kept_with_memo=held, kept_without_memo=without,
                       kept_share=round(held / max(without, 1), 3),
                       peak_private_with_memo_kib=peak_held, peak_private_without_memo_kib=peak_without,
                       memo_bytes=len(memo), received_bytes=len(data))
    out.figures['exit_code'] = out.figures.pop('exit_code')  # of the second program, after its figures
    return out
