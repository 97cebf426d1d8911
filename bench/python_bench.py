#!/usr/bin/env python3
"""The Python module beside the command line, in one run on the same generated waters (14
components at a fixed pH, extended Debye-Hueckel, the waters of build/bench/api_bench):

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [--build build]
        [--samples N]... [--threads N] [--repeat K]

1. one water per call: corvane.solve(water, db) on each of 2,000 waters in turn (the
   Water made before), and the same with the Water made from its keywords in the call;
   beside them, from build/bench/api_bench run on the same waters in the same minutes,
   the library's solve() per call in C++ and a water within corvane's run of 2,000;
2. batches (default 1,000 and 100,000 waters): corvane.solve_table on a DataFrame of the
   waters with N threads (default one per core), beside corvane on the same waters as a
   problem file, run as a program with the abbreviated report and --table, with the same
   threads.
Each time is the best of K runs (default 3). The files go to the temporary folder.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np
import pandas as pd

import corvane

# Component ID and range in mol/kg, as api_bench draws them.
RANGES = [(150, 2e-4, 5e-3), (460, 1e-4, 3e-3), (500, 2e-4, 1e-2), (410, 1e-5, 5e-4), (180, 2e-4, 1e-2),
          (732, 1e-4, 5e-3), (140, 5e-4, 8e-3), (770, 5e-5, 8e-4), (270, 5e-6, 1e-4), (280, 1e-7, 5e-5),
          (470, 1e-8, 1e-5), (800, 1e-6, 2e-5), (100, 1e-7, 2e-6), (492, 1e-6, 1e-3)]
SETTINGS = dict(stop_on_imbalance=False, max_iterations=100, report="abbreviated")


def samples(n, seed=12345):
    """A table of n waters whose values the problem file holds exactly."""
    rng = np.random.default_rng(seed)
    table = {"temperature": np.round(5 + 20 * rng.random(n), 2), "pH": np.round(6.5 + 2 * rng.random(n), 2)}
    for cid, lo, hi in RANGES:
        table[cid] = np.array([float("%.3e" % v) for v in lo * (hi / lo) ** rng.random(n)])
    return pd.DataFrame(table)


def waters(table):
    out = []
    for row in table.itertuples(index=False):
        totals = {cid: getattr(row, "_%d" % (k + 2)) for k, (cid, _, _) in enumerate(RANGES)}
        out.append(corvane.Water(totals, temperature=row.temperature, pH=row.pH, **SETTINGS))
    return out


def best_of(repeat, f):
    best = None
    for _ in range(repeat):
        t0 = time.perf_counter()
        f()
        t = time.perf_counter() - t0
        best = t if best is None else min(best, t)
    return best


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--samples", type=int, action="append")
    parser.add_argument("--threads", type=int, default=os.cpu_count())
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    program = os.path.join(args.build, "model", "driver", "corvane")
    db_dir = os.path.join(args.build, "db")
    t0 = time.perf_counter()
    db = corvane.Database(db_dir)
    print("database read once: %.0f us\n" % (1e6 * (time.perf_counter() - t0)))

    # 1. One water per call.
    table = samples(2000)
    ws = waters(table)
    rows = [dict(zip(["temperature", "pH"] + [c for c, _, _ in RANGES], r)) for r in table.itertuples(index=False)]
    per_call = best_of(args.repeat, lambda: [corvane.solve(w, db).pH for w in ws])

    def made_in_the_call():
        for r in rows:
            totals = {c: r[c] for c, _, _ in RANGES}
            corvane.solve(corvane.Water(totals, temperature=r["temperature"], pH=r["pH"], **SETTINGS), db).pH

    with_water = best_of(args.repeat, made_in_the_call)
    print("one water per call (2,000 waters, one thread)")
    print("  Python, solve(water, db) per call:                 %8.1f us" % (1e6 * per_call / 2000))
    print("  Python, the same with the Water made in the call:  %8.1f us" % (1e6 * with_water / 2000))
    api_bench = os.path.join(args.build, "bench", "api_bench")
    if os.path.exists(api_bench):
        out = subprocess.run([api_bench, "--samples", "1000", "--chain", "10", "--repeat", str(args.repeat),
                              "--threads", "1", "--db", db_dir], capture_output=True, text=True).stdout
        lines = out.split("one water per call")[1].split("\n\n")[0].split("\n")[1:]
        for line in lines:
            print("  api_bench: " + line.strip())
    print()

    # 2. Batches.
    print("batches, %d threads      solve_table (us/sample)   corvane --table (us/sample)" % args.threads)
    tmp = tempfile.mkdtemp(prefix="python_bench_")
    try:
        for n in args.samples or [1000, 100000]:
            table = samples(n)
            shape = []
            api = best_of(args.repeat, lambda: shape.append(corvane.solve_table(table, db, threads=args.threads,
                                                                                 **SETTINGS).shape))
            problem = os.path.join(tmp, "BATCH_%d.DAT" % n)
            with open(problem, "w") as f:
                for w in waters(table):
                    f.write(w.problem_text(db))
            command = [program, problem, "--db", db_dir, "--table", os.path.join(tmp, "BATCH.TSV"), "--quiet",
                       "--threads", str(args.threads)]
            status = []
            cli = best_of(args.repeat, lambda: status.append(subprocess.run(command).returncode))
            print("  %7d waters           %8.2f                  %8.2f%s   (%d rows x %d columns)"
                  % (n, 1e6 * api / n, 1e6 * cli / n, "" if set(status) == {0} else " (an error)", *shape[-1]))
            sys.stdout.flush()
            for f in os.listdir(tmp):
                os.remove(os.path.join(tmp, f))
    finally:
        shutil.rmtree(tmp)


if __name__ == "__main__":
    main()
