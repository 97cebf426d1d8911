#!/usr/bin/env python3
"""corvane with its standard output a pipe, as in a batch job (corvane X.DAT > log): no
screen code reaches it, only the plain lines of the run: the start-up box's texts, the
file names, one line per error and the end of the run. On a terminal (a pseudo-terminal
here) the status screen is drawn as before.

Usage: test_log.py BUILD_DIR SOURCE_DIR
"""
import os
import pty
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD, SOURCE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
CORVANE = os.path.join(BUILD, "model", "driver", "corvane")
DB = os.path.join(BUILD, "db")
BOX = ["CORVANE Version 3.11", "Aqueous Speciation and Equilibrium Modelling",
       "Environmental Engineering Software Library"]


def river(replaced=None):
    with open(os.path.join(SOURCE, "examples", "RIVER.DAT"), encoding="ascii") as f:
        lines = f.read().split("\n")
    for n, text in (replaced or {}).items():
        lines[n - 1] = text
    return "\n".join(lines)


# Too much sodium for the charge balance, with the stop for it on: error 8, the run goes on.
IMBALANCE = river({4: "0 0 0 0 0 0 0 0 0 0 0 0 0", 9: "    500  5.000E-02   -1.30 y"})


class Log(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="corvane-log-")
        with open(os.path.join(self.tmp, "batch.dat"), "w", encoding="ascii") as f:
            f.write(river() + IMBALANCE + river())

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_a_pipe_gets_plain_lines(self):
        for threads in ("1", "4"):
            r = subprocess.run([CORVANE, "batch.dat", "--db", DB, "--threads", threads], cwd=self.tmp,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            self.assertEqual(r.returncode, 1)
            self.assertEqual(r.stderr, b"")
            self.assertEqual(r.stdout.decode("ascii").split("\n"), BOX + [
                "INPUT: batch.dat             <--  FILES  -->              OUTPUT: batch.OUT",
                "***  ERROR NUMBER E-PREP  8  ***   PROBLEM:   2   SWEEP:   1   ITERATION:   0",
                "CORVANE EXECUTION COMPLETED WITH  1 ERROR",
                "SEE OUPUT FILE FOR COMPLETE ERROR DIAGNOSTIC",
                ""])

    def test_a_dialogue_run_without_a_database_to_a_pipe(self):
        r = subprocess.run([CORVANE], cwd=self.tmp, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout.decode("ascii").split("\n"), [
            "THE REQUIRED FILE THERMO.UNF   IS NOT PRESENT IN THIS SUB-DIRECTORY.",
            "CONSULT THE INSTALLATION INSTRUCTIONS (READ.ME).",
            "FOLDER SEARCHED: %s (working directory). SEE README.md OF THE SUITE." % os.path.realpath(self.tmp),
            ""])

    def test_a_terminal_gets_the_status_screen(self):
        main, side = pty.openpty()
        p = subprocess.Popen([CORVANE, "batch.dat", "--db", DB], cwd=self.tmp, stdin=subprocess.DEVNULL,
                             stdout=side, stderr=subprocess.PIPE)
        os.close(side)
        shown = b""
        while True:
            try:
                chunk = os.read(main, 65536)
            except OSError:  # the program has ended and closed the terminal
                break
            if not chunk:
                break
            shown += chunk
        os.close(main)
        self.assertEqual(p.wait(), 1)
        p.stderr.close()
        self.assertIn(b"\x1b[12;19H       EQUILIBRATING AQUEOUS SOLUTION        ", shown)
        self.assertIn(b"\x1b[22;10H PROBLEM:     2 ", shown)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
