"""What the tests of the Python module share: the built database, corvane on the command
line with its long result table, and the figures of that table and of the module's
DataFrames in one form, compared to the bit.

The build names its folders in the environment: CORVANE_BUILD (the build tree, whose
python/ holds the package) and CORVANE_SOURCE (the project).
"""
import math
import os
import subprocess
import tempfile

import pytest

import corvane

BUILD = os.environ["CORVANE_BUILD"]
SOURCE = os.environ["CORVANE_SOURCE"]
DATABASE = os.path.join(BUILD, "db")
PROGRAM = os.path.join(BUILD, "model", "driver", "corvane")
EXAMPLES = os.path.join(SOURCE, "examples")


@pytest.fixture(scope="session")
def db():
    return corvane.Database(DATABASE)


def run_corvane(problem_text):
    """corvane on a problem file (quiet, one thread) with --table: the exit status and the
    figures of the table, {(problem, sweep): {key: value}}, and the errors, {problem: n}."""
    with tempfile.TemporaryDirectory(prefix="corvane-py-") as tmp:
        problem = os.path.join(tmp, "P.DAT")
        with open(problem, "w", encoding="ascii", newline="") as f:
            f.write(problem_text)
        status = subprocess.run([PROGRAM, problem, "--quiet", "--threads", "1", "--table",
                                 os.path.join(tmp, "P.TSV"), "--db", DATABASE],
                                cwd=tmp, capture_output=True).returncode
        with open(os.path.join(tmp, "P.TSV"), encoding="latin-1") as f:
            return (status,) + parse_table(f.read())


def parse_table(tsv):
    figures, errors = {}, {}
    for line in tsv.split("\n")[1:]:
        fields = line.split("\t")
        if len(fields) != 7:
            continue
        problem, sweep, _, quantity, name, value, _ = fields
        if quantity == "error":
            errors[int(problem)] = int(float(value))
            continue
        row = figures.setdefault((int(problem), int(sweep)), {})
        key = quantity + ":" + name if name else quantity
        k, n = key, 1
        while k in row:
            n += 1
            k = "%s#%d" % (key, n)
        row[k] = float(value)
    return figures, errors


NOT_FIGURES = ("iterations", "error", "error_message")


def row_figures(frame, position):
    """The figures of a row of a module's table: every quantity it has a number in."""
    row = frame.iloc[position]
    return {c: float(row[c]) for c in frame.columns
            if c not in NOT_FIGURES and not math.isnan(row[c])}


def same_figures(expected, actual):
    """None when the keys and doubles are the same to the bit, else what differs."""
    for key, v in expected.items():
        if key not in actual:
            return "%s is missing" % key
        if v.hex() != actual[key].hex():
            return "%s: %r instead of %r" % (key, actual[key], v)
    for key in actual:
        if key not in expected:
            return "%s = %r is not expected" % (key, actual[key])
    return None
