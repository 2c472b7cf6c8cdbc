#!/usr/bin/env python3
"""Sums up the benchmark results against the figures the project holds itself
to. scripts/bench.sh runs it after the benchmark programs:

    python3 bench/summary.py RESULTS

RESULTS is the folder of the programs' JSON output (--benchmark_out, named
<program>.json; scripts/bench.sh writes build/bench/results/). It reads
EncodeBench.json, DecodeBench.json and CrcBench.json; a figure whose
benchmark is missing shows as nan.
"""
import json
import os
import sys

PROGRAMS = ("EncodeBench", "DecodeBench", "CrcBench")


def load(folder):
    """Rates in MB/s and the whole entries, by benchmark name without the
    /real_time and /iterations: suffixes."""
    rate, extra = {}, {}
    for name in PROGRAMS:
        path = os.path.join(folder, name + ".json")
        if not os.path.exists(path):
            print(f"summary: no {path}", file=sys.stderr)
            continue
        with open(path) as f:
            for b in json.load(f)["benchmarks"]:
                key = b["name"].split("/real_time")[0].split("/iterations:")[0]
                if "bytes_per_second" in b:
                    rate[key] = b["bytes_per_second"] / 1e6
                extra[key] = b
    return rate, extra


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: summary.py RESULTS")
    rate, extra = load(sys.argv[1])

    def ratio(a, b):
        return rate[a] / rate[b] if a in rate and b in rate else float("nan")

    def line(what, r, aim):
        print(f"{what + ':':53s}{r:7.2f}x  ({aim})")

    print("\n=== targets")
    for corpus in ("text", "cpp"):
        r = ratio(f"EncodeSlice/ostrel/{corpus}", f"EncodeSlice/exhaustive/{corpus}")
        print(f"encoder vs exhaustive search, {corpus} (64 KiB slice): {r:7.1f}x  (target >= 100x)")
        r = ratio(f"Encode/ostrel/{corpus}", f"Encode/zlib-1/{corpus}")
        print(f"encoder vs zlib -1, {corpus}:                          {r:7.2f}x  (aim 1x)")
    r = ratio("Decode/ostrel/text", "Decode/zlib-6/text")
    print(f"decoder vs zlib, text:                                {r:7.2f}x  (target >= 3x)")
    for corpus in ("text", "cpp", "exe"):
        r = ratio(f"Crc/TCrcCheck/{corpus}", f"Crc/byte-table/{corpus}")
        print(f"CRC vs byte-at-a-time table, {corpus}:                   {r:7.2f}x  (target >= 8x)")
    for corpus in ("text", "cpp", "exe"):
        line(f"encoder vs zstd -1, {corpus}", ratio(f"Encode/ostrel/{corpus}", f"Encode/zstd-1/{corpus}"), "aim 0.6x")
        wall = lambda t: f"EncodeWall/ostrel-threads:{t}/{corpus}"
        mib = extra.get(wall(1), {}).get("in", 0) / 2**20
        line(f"2 threads vs 1 (wall), {corpus}, {mib:.1f} MiB", ratio(wall(2), wall(1)), "aim 1.8x from 4 MiB, 1x below")
        for way in ("ostrel", "ostrel-whole"):
            line(f"decoder ({way}) vs LZ4, {corpus}", ratio(f"Decode/{way}/{corpus}", f"Decode/lz4/{corpus}"), "aim 0.5x")
    # The levels: speed on one thread against zstd -1, stream length against
    # the exact parse's (above 0: longer).
    aims = {"fast": ("target >= 0.75x", "target <= +10%"), "best": ("target >= 5 MB/s", None)}
    best_aim = {"text": "target <= -5%", "cpp": "target <= -3%", "exe": "target <= -1.5%"}
    for corpus in ("text", "cpp", "exe"):
        exact_out = extra.get(f"Encode/ostrel/{corpus}", {}).get("out")
        for level in ("fast", "best"):
            name = f"Encode/ostrel-{level}/{corpus}"
            if level == "fast":
                line(f"fast level vs zstd -1, {corpus}", ratio(name, f"Encode/zstd-1/{corpus}"), aims["fast"][0])
            else:
                print(f"{'best level, ' + corpus + ', MB/s:':53s}{rate.get(name, float('nan')):7.1f}   ({aims['best'][0]})")
            out = extra.get(name, {}).get("out")
            longer = (out / exact_out - 1) * 100 if out and exact_out else float("nan")
            aim = aims["fast"][1] if level == "fast" else best_aim[corpus]
            print(f"{level + ' level stream vs exact, ' + corpus + ':':53s}{longer:+7.1f}%  ({aim})")
    # The levels on the inputs that are hard on their match finders: the
    # best level's time against the exact level's, the fast level's stream
    # against the exact one.
    hard = sorted({k.split("/")[2] for k in rate if k.startswith("Encode/ostrel/")} - {"text", "cpp", "exe"})
    worst_best, worst_fast = 0.0, 0.0
    for corpus in hard:
        exact = f"Encode/ostrel/{corpus}"
        best = ratio(exact, f"Encode/ostrel-best/{corpus}")
        out = extra.get(f"Encode/ostrel-fast/{corpus}", {}).get("out")
        exact_out = extra.get(exact, {}).get("out")
        fast = out / exact_out if out and exact_out else float("nan")
        worst_best, worst_fast = max(worst_best, best), max(worst_fast, fast)
        print(f"{'hard input ' + corpus + ': best level time vs exact:':53s}{best:7.2f}x  "
              f"({rate.get(f'Encode/ostrel-best/{corpus}', float('nan')):.1f} MB/s; "
              f"fast stream {fast:.2f}x the exact one)")
    if hard:
        line("hard inputs, worst best level time vs exact", worst_best, "target <= 10x")
        line("hard inputs, worst fast stream vs exact", worst_fast, "target <= 1.5x")
    state = extra.get("Encode/ostrel/text", {}).get("state_bytes")
    if state:
        print(f"encoder memory while open: {int(state)} bytes = {state / 1024:.1f} KiB  (target < 256 KiB)")


if __name__ == "__main__":
    main()
