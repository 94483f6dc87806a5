#!/usr/bin/env python3
"""The CPUs this process may run on that run as fast as the fastest of them, as a list for
taskset -c (e.g. "0-4,6,7" given as "0,1,2,3,4,6,7"). A virtual machine's core can run at two
thirds of its siblings' speed for hours; a benchmark, or the server backend it talks to, that the
scheduler leaves there times its work half as long again, which no interleaving of the sides
evens out when one side's process sits there and the other's does not."""
import os
import sys
import time


def seconds_on(cpu):
    """The least time of a few turns of a fixed loop on `cpu` alone."""
    os.sched_setaffinity(0, {cpu})
    best = None
    for _ in range(5):
        start = time.perf_counter()
        x = 0
        for i in range(200000):
            x += i * i
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    return best


def main():
    allowed = sorted(os.sched_getaffinity(0))
    times = {cpu: seconds_on(cpu) for cpu in allowed}
    fastest = min(times.values())
    fast = [cpu for cpu in allowed if times[cpu] <= fastest * 1.15]
    if len(fast) < 2:
        # One fast core alone would make the client and the server take turns on it.
        fast = allowed
    slow = [f"{cpu} ({times[cpu] / fastest:.2f}x)" for cpu in allowed if cpu not in fast]
    if slow:
        print("fast_cpus: left out the slower " + ", ".join(slow), file=sys.stderr)
    print(",".join(str(cpu) for cpu in fast))


if __name__ == "__main__":
    main()
