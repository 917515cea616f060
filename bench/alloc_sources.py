#!/usr/bin/env python3
"""Groups the allocation backtraces a benchmark printed (TREVALON_ALLOC_TRACE) by call site.

    TREVALON_ALLOC_TRACE=all build/bench/play_bench 2>trace.txt >/dev/null
    bench/alloc_sources.py build/bench/play_bench trace.txt [DEPTH] [TOP]

Prints the TOP most common call chains (DEPTH frames each, innermost first) with their counts,
then, per allocating frame, the deepest function of the project (engine/, src/, tests/) on
each frame's first allocation path, counted over frames.
"""
import collections
import re
import subprocess
import sys


def main() -> int:
    if len(sys.argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    binary, trace = sys.argv[1], sys.argv[2]
    depth = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    top = int(sys.argv[4]) if len(sys.argv) > 4 else 40
    name = re.escape(binary.rsplit("/", 1)[-1])
    chains = []
    frame_firsts = []  # the first chain of each allocating frame (needs "== frame" lines)
    frame_open = True
    for record in open(trace, encoding="utf-8", errors="replace").read().split("--\n"):
        offsets = re.findall(name + r"\(\+0x([0-9a-f]+)\)", record)
        if offsets:
            chains.append(offsets[:depth])
            if frame_open:
                frame_firsts.append(offsets[:depth])
                frame_open = False
        if "== frame" in record:
            frame_open = True
    unique = sorted({o for c in chains for o in c})
    if not unique:
        print("no backtraces of", binary, "in", trace, file=sys.stderr)
        return 1
    out = subprocess.run(["addr2line", "-f", "-C", "-s", "-e", binary] + ["0x" + o for o in unique],
                         capture_output=True, text=True, check=True).stdout.split("\n")
    where = {}
    for i, o in enumerate(unique):
        function = out[2 * i].split("(")[0][-70:]
        where[o] = f"{function}@{out[2 * i + 1]}"
    counts = collections.Counter(" < ".join(where[o] for o in c) for c in chains)
    print(f"{len(chains)} allocations")
    for chain, n in counts.most_common(top):
        print(n, chain)
    if frame_firsts:
        print(f"\n{len(frame_firsts)} allocating frames, by their first allocation:")
        firsts = collections.Counter(" < ".join(where[o] for o in c) for c in frame_firsts)
        for chain, n in firsts.most_common(top):
            print(n, chain)
    return 0


if __name__ == "__main__":
    sys.exit(main())
