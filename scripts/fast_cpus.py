#!/usr/bin/env python3
"""The cores a benchmark run is pinned to, as a list for taskset -c ("5,6,7"), chosen once at the
start of the run and printed on standard error with each core's speed as measured then.

    python3 scripts/fast_cpus.py [COUNT]

BRIVOLTA_BENCH_CPUS, when set, names them ("2,3,5"). Otherwise COUNT cores (BRIVOLTA_BENCH_CORES,
3 by default; all this process may use when fewer): the last ones this process may use, away
from core 0, which takes most of the machine's interrupts and read a fixed loop unevenly here.

The choice is by number and not by a measured speed: on a shared virtual machine a core's speed
follows what runs on it and its siblings at the moment (the same fixed loop read 1.0 to 1.7 of the
fastest on one core within a minute at load 8), so cores chosen by it moved from run to run and
from part to part. The speeds are printed beside the choice, so that a run on a core that was slow
at its start can be told; the ratios, each side timed in turn on the same cores, hold either way.
"""
import os
import sys
import time


def seconds_on(cpu):
    """The least time of a few short turns of a fixed loop on `cpu` alone."""
    os.sched_setaffinity(0, {cpu})
    best = None
    for _ in range(20):
        start = time.perf_counter()
        x = 0
        for i in range(20000):
            x += i * i
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    return best


def choose(allowed, count, named):
    if named:
        chosen = sorted({int(c) for c in named.replace(" ", "").split(",") if c})
        wrong = [c for c in chosen if c not in allowed]
        if wrong or not chosen:
            sys.exit("fast_cpus: BRIVOLTA_BENCH_CPUS names cores this process may not use: %s" % named)
        return chosen
    count = max(1, min(count, len(allowed)))
    return allowed[-count:]


def main():
    allowed = sorted(os.sched_getaffinity(0))
    count = int(sys.argv[1]) if len(sys.argv) > 1 else int(os.environ.get("BRIVOLTA_BENCH_CORES", "3"))
    chosen = choose(allowed, count, os.environ.get("BRIVOLTA_BENCH_CPUS", ""))
    times = {cpu: seconds_on(cpu) for cpu in allowed}
    os.sched_setaffinity(0, set(allowed))
    fastest = min(times.values())
    speeds = ", ".join("%d %.2f%s" % (cpu, times[cpu] / fastest, "*" if cpu in chosen else "") for cpu in allowed)
    print("fast_cpus: cores %s (a fixed loop's time on each core over the fastest's now: %s)" %
          (",".join(map(str, chosen)), speeds), file=sys.stderr)
    print(",".join(str(cpu) for cpu in chosen))


if __name__ == "__main__":
    main()
