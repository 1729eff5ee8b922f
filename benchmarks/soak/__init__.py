"""Soak runs: the built program under long and hostile use, driven from outside."""
