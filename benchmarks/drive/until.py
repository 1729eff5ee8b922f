"""Waiting for something to happen: the condition is asked again and again, never a fixed sleep."""
import time


def until(condition, timeout, step=0.02):
    """What `condition()` answers once it answers something true; None when it has not by `timeout`
    seconds."""
    deadline = time.monotonic() + timeout
    while True:
        answer = condition()
        if answer:
            return answer
        if time.monotonic() >= deadline:
            return None
        time.sleep(step)
