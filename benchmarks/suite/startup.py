"""Start-up: from starting the process to its window shown and the process idle, and the memory it then
holds, against a minimal window of the same toolkit."""
from drive.process import Process
from drive.terminal import TITLE

MINIMAL_TITLE = 'minimal window'


def _one(ctx, program, title):
    proc = Process(ctx.build.command(program), ctx.build.program_env(ctx.desktop))
    try:
        shown = ctx.desktop.wait_window(title, pid=proc.pid)
        if shown is None:
            raise RuntimeError(program + ' showed no window')
        seconds = proc.wait_idle(timeout=ctx.timeout) - proc.started
        rss = proc.rss_kib()
        ctx.desktop.request_close(shown[1])
        code = proc.wait_exit(30)
        return seconds, rss, code
    finally:
        proc.kill()


def run(ctx, repeats):
    from .figures import Figure
    time_fig = Figure('start-up, until shown and idle', 'window', 1, 's')
    memory = Figure('start-up, idle memory', 'window', 1, 'MiB')
    for _ in range(repeats):
        s_ours, m_ours, code = _one(ctx, 'tcpterm', TITLE)
        s_base, m_base, _ = _one(ctx, 'minimal_window', MINIMAL_TITLE)
        time_fig.add(s_ours, s_base)
        memory.add(m_ours / 1024, m_base / 1024)
        if code != 0:
            time_fig.note('closing ended with %s' % code)
        ctx.log('start-up: %.3f s, %d MiB (minimal window %.3f s, %d MiB)'
                % (s_ours, m_ours // 1024, s_base, m_base // 1024))
    return [time_fig, memory]
