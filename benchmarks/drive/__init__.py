"""Drives the built program from outside as a user would: its own X server, clicks and typing,
reading what its window shows, watching the process, and plain loopback peers."""
