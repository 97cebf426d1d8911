#!/usr/bin/env python3
"""Two builds of corvane side by side, as whole processes, in the same minutes.

    compare_builds.py OLD_CORVANE NEW_CORVANE [--db DIR] [--runs N] [--bench CORVANE_BENCH]
                      [--options "OPTIONS"] [--old-options "OPTIONS"] [--case NAME]...

Each case is run N times with each build (default 15), the two builds in turn and in a
random order within each pair, so that a change in the machine's load meets both alike;
it prints the median time of each build, the median of the pairs' ratios (new / old) and,
for the cases that write a report, the time `dd` takes to write as many bytes into a new
file ("dd") and over the report the run left, which dd empties first ("dd over"). The problem
files are the batches of corvane_bench (--problems), made in a temporary folder; each run
replaces the report (and tables) of the run before, as a user's rerun does. --options
are given to both builds' runs (--options "--threads 1"); with --old-options the old
build's runs get these options too: the same build twice with
--old-options "--threads 1" compares the default number of threads with one.

Cases: one (one problem, full report), one-t1 (the same with --threads 1), forty (40
problems, full report), hundred, hundred-t1 (100 problems), thousand (1,000 abbreviated),
abbreviated (100,000 problems, abbreviated report),
full (20,000, full report), full-new (the same, the report of the run before removed
before each run, outside the time: what giving up the old report costs), table-long and
table-wide (20,000 abbreviated with --table or
--table-wide; an old build without the wide form writes its long table), table-none (the
same without a table, for the tables' own cost).
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# name: (samples, report, options of both builds[, options of the old build instead])
CASES = {
    "one": (1, "full", []),
    "one-t1": (1, "full", ["--threads", "1"]),
    "forty": (40, "full", []),
    "hundred": (100, "full", []),
    "hundred-t1": (100, "full", ["--threads", "1"]),
    "thousand": (1000, "abbreviated", []),
    "abbreviated": (100000, "abbreviated", []),
    "full": (20000, "full", []),
    "full-new": (20000, "full", []),
    "table-none": (20000, "abbreviated", []),
    "table-long": (20000, "abbreviated", ["--table", "T.tsv"]),
    # a build without the wide form is timed with its long table
    "table-wide": (20000, "abbreviated", ["--table-wide", "W.tsv"], ["--table", "T.tsv"]),
}


# cases whose report is removed before each run (outside the time)
NEW_REPORT = {"full-new"}


def run_once(corvane, problem, db, extra, cwd, new_report=False):
    if new_report and os.path.exists(os.path.join(cwd, "R.OUT")):
        os.remove(os.path.join(cwd, "R.OUT"))
    args = [corvane, problem, "R.OUT", "--db", db, "--quiet"] + extra
    t0 = time.perf_counter()
    r = subprocess.run(args, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    t = time.perf_counter() - t0
    if r.returncode not in (0, 1):
        sys.exit("%s failed (%d): %s" % (" ".join(args), r.returncode, r.stderr.decode(errors="replace")))
    return t


def dd_time(cwd, size, over=False):
    """dd writing size bytes into a new file, or over (emptying) one of the same size."""
    if os.path.exists(os.path.join(cwd, "DD.OUT")):
        os.remove(os.path.join(cwd, "DD.OUT"))  # a new file: dd need not give up the old one
    count = "count=%d" % max(1, size >> 20)
    if over:  # the file to write over, made outside the time
        subprocess.run(["dd", "if=/dev/zero", "of=DD.OUT", "bs=1M", count], cwd=cwd,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    t0 = time.perf_counter()
    subprocess.run(["dd", "if=/dev/zero", "of=DD.OUT", "bs=1M", count], cwd=cwd,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - t0


def main():
    p = argparse.ArgumentParser()
    p.add_argument("old")
    p.add_argument("new")
    p.add_argument("--db", default=os.path.join(HERE, "..", "build", "db"))
    p.add_argument("--bench", default=os.path.join(HERE, "..", "build", "bench", "corvane_bench"))
    p.add_argument("--runs", type=int, default=15)
    p.add_argument("--case", action="append", choices=sorted(CASES))
    p.add_argument("--old-options", default="", help="options added to the old build's runs")
    p.add_argument("--options", default="", help="options added to the runs of both builds")
    a = p.parse_args()
    cases = a.case or list(CASES)
    work = tempfile.mkdtemp(prefix="corvane-compare-")
    try:
        samples = sorted({CASES[c][0] for c in cases})
        subprocess.run([a.bench, "--problems", work] + sum((["--samples", str(n)] for n in samples), []), check=True)
        dirs = {"old": os.path.join(work, "old"), "new": os.path.join(work, "new")}
        for d in dirs.values():
            os.makedirs(d)
        builds = {"old": os.path.abspath(a.old), "new": os.path.abspath(a.new)}
        db = os.path.abspath(a.db)
        print("%-12s %10s %10s %8s %10s %10s" % ("case", "old (s)", "new (s)", "new/old", "dd (s)", "dd over"))
        for case in cases:
            n, report, extra = CASES[case][:3]
            extra_of = {"old": (CASES[case][3] if len(CASES[case]) > 3 else extra) + a.old_options.split() +
                               a.options.split(),
                        "new": extra + a.options.split()}
            problem = os.path.join(work, "BATCH_%d_%s.DAT" % (n, report))
            times = {"old": [], "new": []}
            ratios = []
            for k in range(a.runs + 1):
                order = ["old", "new"]
                random.shuffle(order)
                pair = {b: run_once(builds[b], problem, db, extra_of[b], dirs[b], case in NEW_REPORT) for b in order}
                if k == 0:
                    continue  # a first pair to warm the caches
                for b in pair:
                    times[b].append(pair[b])
                ratios.append(pair["new"] / pair["old"])
            size = os.path.getsize(os.path.join(dirs["new"], "R.OUT"))
            big = size >= 1 << 20
            dd = statistics.median(dd_time(dirs["new"], size) for _ in range(5)) if big else float("nan")
            dd_over = statistics.median(dd_time(dirs["new"], size, True) for _ in range(5)) if big else float("nan")
            print("%-12s %10.4f %10.4f %8.3f %10.4f %10.4f" % (case, statistics.median(times["old"]),
                                                                statistics.median(times["new"]),
                                                                statistics.median(ratios), dd, dd_over))
            sys.stdout.flush()
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
