#!/usr/bin/python3
"""Imports side by side with the readers users compare the program with, each a whole process from the
command line: build-rel/import_file (a DXF or STL file into a new drawing in memory, no window) beside
dxflib's reader building the entities (build-rel/dxflib_import) and numpy-stl's load (Debian's
python3-stl, run by /usr/bin/python3, interpreter start included). Every program runs on the same cores,
alternated run by run; the table gives medians and ranges of the wall clock and of the CPU (user + system).
With --base, the import_file of an earlier build runs alternated with them too. The growth rows import
files of 10,000, 20,000 and 100,000 dimensions, each with its anonymous block.

    bench/peers.py [--build build-rel] [--base OTHER/build-rel] [--runs 7] [--cores 4-7] [--callgrind]

Writes the markdown table to standard output (and to --out). A benchmark, not a test: CI never runs it.
"""
import argparse
import datetime
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

NUMPY_STL = ["/usr/bin/python3", "-c", "import sys; from stl import mesh; mesh.Mesh.from_file(sys.argv[1])"]


def run(command, cores, timeout=None):
    """Wall and CPU seconds of one whole process, or None when it failed."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    try:
        done = subprocess.run(["taskset", "-c", cores] + command, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return (wall, cpu) if done.returncode == 0 else None


def instructions(command):
    """Instructions the process ran, counted by callgrind; None when valgrind is missing or it failed."""
    if shutil.which("valgrind") is None:
        return None
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "cg.out")
        done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + command,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        for line in done.stderr.splitlines():
            if "refs:" in line:
                return int(line.split("refs:")[1].replace(",", "").strip())
    return None


def summary(samples, which):
    values = sorted(s[which] for s in samples)
    return statistics.median(values), values[0], values[-1]


def seconds(samples, which=0):
    if not samples:
        return "failed"
    m, lo, hi = summary(samples, which)
    return f"{m:.3f} s ({lo:.3f}-{hi:.3f})"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(here, "..", "build-rel"))
    parser.add_argument("--base", help="an earlier build-rel whose import_file runs alternated too")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--cores", default="4-7")
    parser.add_argument("--callgrind", action="store_true", help="count instructions once per program")
    parser.add_argument("--no-growth", action="store_true", help="leave out the dimension rows")
    parser.add_argument("--only", help="only the works whose title holds this text")
    parser.add_argument("--out")
    args = parser.parse_args()

    ours = os.path.join(args.build, "import_file")
    dxflib = os.path.join(args.build, "dxflib_import")
    base = os.path.join(args.base, "import_file") if args.base else None
    for program in [ours, dxflib] + ([base] if base else []):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build the bench targets first (bench/README.md)")
    if subprocess.run(NUMPY_STL[:2] + ["import stl"], stderr=subprocess.DEVNULL).returncode != 0:
        sys.exit("numpy-stl is missing: apt-get install python3-stl")

    folder = tempfile.mkdtemp(prefix="dw-peers-")
    works = [
        ("DXF import, 100,000 mixed entities (R2007: hatches, splines, MTEXT, texts)", "dxf-mixed", 100000,
         "mixed.dxf", "dxflib", [dxflib], 1.5),
        ("DXF import, 1,000,000 lines (R12)", "dxf-lines", 1000000, "lines.dxf", "dxflib", [dxflib], 1.5),
        ("binary STL import, 1,000,000 triangles", "stl", 1000000, "part.stl", "numpy-stl", NUMPY_STL, 1.0),
    ]
    if args.only:
        works = [w for w in works if args.only.lower() in w[0].lower()]
    growth = [] if args.no_growth else [10000, 20000, 100000]
    try:
        for _, kind, count, leaf, _, _, _ in works:
            subprocess.run([ours, "make", kind, os.path.join(folder, leaf), str(count)], check=True)
        for n in growth:
            subprocess.run([ours, "make", "dxf-dims", os.path.join(folder, f"dims{n}.dxf"), str(n)], check=True)
        os.sync()

        started = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M")
        load_before = " ".join(open("/proc/loadavg").read().split()[:3])
        rows = []
        for title, _, _, leaf, peer_name, peer, goal in works:
            path = os.path.join(folder, leaf)
            programs = [("ours", [ours, path]), ("peer", peer + [path])]
            if base:
                programs.append(("base", [base, path]))
            samples = {name: [] for name, _ in programs}
            for r in range(args.runs):
                # Alternated, each taking its turn first.
                for name, command in programs[r % len(programs):] + programs[:r % len(programs)]:
                    result = run(command, args.cores)
                    if result:
                        samples[name].append(result)
            counts = {}
            if args.callgrind:
                counts = {name: instructions(command) for name, command in programs}
            rows.append((title, peer_name, samples, goal, counts))

        growth_rows = []
        for n in growth:
            path = os.path.join(folder, f"dims{n}.dxf")
            programs = [("ours", [ours, path])] + ([("base", [base, path])] if base else [])
            samples = {name: [] for name, _ in programs}
            for r in range(max(3, args.runs // 2)):
                for name, command in programs:
                    # The quadratic naming of the earlier build is given five minutes at most.
                    if name == "base" and n > 20000 and r > 0:
                        continue
                    result = run(command, args.cores, timeout=300)
                    if result:
                        samples[name].append(result)
            growth_rows.append((n, samples))
        load_after = " ".join(open("/proc/loadavg").read().split()[:3])
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    lines = [f"Run {started} UTC on cores {args.cores} (taskset) of {os.cpu_count()}, {args.runs} runs "
             f"alternated; load average {load_before} at the start, {load_after} at the end.", ""]
    header = "| work | Draftwerk median (range) | peer | peer median (range) | ratio (peer ÷ Draftwerk) | goal | met? |"
    if base:
        header += " earlier build median (range) |"
    lines += [header, "|" + " --- |" * (header.count("|") - 1)]
    for title, peer_name, samples, goal, counts in rows:
        ratio = None
        if samples["ours"] and samples["peer"]:
            ratio = summary(samples["peer"], 0)[0] / summary(samples["ours"], 0)[0]
        cells = [title,
                 f"{seconds(samples['ours'])}; CPU {seconds(samples['ours'], 1)}",
                 peer_name,
                 f"{seconds(samples['peer'])}; CPU {seconds(samples['peer'], 1)}",
                 f"{ratio:.2f}" if ratio else "-",
                 f">= {goal}",
                 ("yes" if ratio and ratio >= goal else "no")]
        if counts:
            cells[1] += f"; {counts.get('ours') or 0:,} instructions"
            cells[3] += f"; {counts.get('peer') or 0:,} instructions"
        if base:
            cell = f"{seconds(samples['base'])}; CPU {seconds(samples['base'], 1)}"
            if counts:
                cell += f"; {counts.get('base') or 0:,} instructions"
            cells.append(cell)
        lines.append("| " + " | ".join(cells) + " |")
    if growth_rows:
        lines += ["", "| dimensions (each with its block) | Draftwerk CPU median (range) | wall median (range) |"
                  + (" earlier build CPU median (range) |" if base else ""),
                  "| --- | --- | --- |" + (" --- |" if base else "")]
        for n, samples in growth_rows:
            cells = [f"{n:,}", seconds(samples["ours"], 1), seconds(samples["ours"])]
            if base:
                cells.append(seconds(samples["base"], 1) if samples["base"] else "over 300 s")
            lines.append("| " + " | ".join(cells) + " |")
        first, last = growth_rows[0][1]["ours"], growth_rows[-1][1]["ours"]
        if first and last:
            lines.append("")
            lines.append(f"{growth_rows[-1][0]:,} dimensions take {summary(last, 1)[0] / summary(first, 1)[0]:.1f} "
                         f"times the CPU of {growth_rows[0][0]:,} (linear: {growth_rows[-1][0] / growth_rows[0][0]:.0f}).")
    text = "\n".join(lines) + "\n"
    sys.stdout.write(text)
    if args.out:
        with open(args.out, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
