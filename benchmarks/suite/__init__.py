"""The program-level benchmarks: each figure beside a baseline doing the same work in the same run."""
