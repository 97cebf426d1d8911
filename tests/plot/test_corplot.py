#!/usr/bin/env python3
"""corplot on the zinc sorption edge (examples/ZNHFO.DAT): the SVG parses as XML, its line
has one point per sweep in the order of the sweeps, the legend names the series, the bare
sweep_value of the series is its pH, a selector without values names what the table has
and, like an unknown option, writes no file.

Usage: test_corplot.py BUILD_DIR SOURCE_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

BUILD, SOURCE = sys.argv[1], sys.argv[2]
CORVANE = os.path.join(BUILD, "model", "driver", "corvane")
CORPLOT = os.path.join(BUILD, "plot", "corplot")
SVG = "{http://www.w3.org/2000/svg}"


class ZincEdge(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="corplot-")
        shutil.copy(os.path.join(SOURCE, "examples", "ZNHFO.DAT"), cls.tmp)
        subprocess.run([CORVANE, "--quiet", "--db", os.path.join(BUILD, "db"), "ZNHFO.DAT", "--table", "zn.tsv"],
                       cwd=cls.tmp, check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def plot(self, *args):
        return subprocess.run([CORPLOT, "zn.tsv"] + list(args), cwd=self.tmp,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def series(self, svg_file):
        root = ET.parse(os.path.join(self.tmp, svg_file)).getroot()
        self.assertEqual(root.tag, SVG + "svg")
        lines = []
        for g in root.iter(SVG + "g"):
            if g.get("class") == "series":
                pts = [tuple(map(float, p.split(","))) for p in g.find(SVG + "polyline").get("points").split()]
                self.assertEqual(len(g.findall(SVG + "circle")), len(pts))
                lines.append(pts)
        legend = [t.text for g in root.iter(SVG + "g") if g.get("class") == "legend" for t in g.iter(SVG + "text")]
        return root, lines, legend

    def test_sorption_edge(self):
        r = self.plot("--x", "pH", "--y", "sorbed_percent:Zn+2", "-o", "edge.svg", "--title", "Zn & HFO <DLM>")
        self.assertEqual(r.returncode, 0, r.stderr)
        root, lines, legend = self.series("edge.svg")
        self.assertEqual(len(lines), 1)
        pts = lines[0]
        self.assertEqual(len(pts), 5)  # pH 5, 6, 6.5, 7, 8
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.assertEqual(xs, sorted(xs))
        self.assertEqual(ys, sorted(ys, reverse=True))  # more sorbed at higher pH: higher on the page
        # pH 6.5 lies halfway between 5 and 8 on a linear axis.
        self.assertAlmostEqual((xs[2] - xs[0]) / (xs[4] - xs[0]), 0.5, places=3)
        self.assertEqual(legend, ["sorbed_percent:Zn+2"])
        texts = ["".join(t.itertext()) for t in root.iter(SVG + "text")]
        self.assertIn("Zn & HFO <DLM>", texts)
        self.assertIn("pH", texts)

    def test_concentrations_on_a_log_axis(self):
        r = self.plot("--x", "pH", "--y", "molality:Zn+2,molality:Hfo_sOZn+", "--log-y")
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(os.path.join(self.tmp, "log.svg"), "wb") as f:
            f.write(r.stdout)
        _, lines, legend = self.series("log.svg")
        self.assertEqual([len(l) for l in lines], [5, 5])
        self.assertEqual(legend, ["molality:Zn+2", "molality:Hfo_sOZn+"])
        free = [p[1] for p in lines[0]]
        self.assertEqual(free, sorted(free))  # free zinc falls with pH: lower on the page

    def test_bare_sweep_value_of_a_series(self):
        # The sweep values of a pH series are the pH values: the same line as --x pH.
        lines = {}
        for x in ("sweep_value", "pH"):
            r = self.plot("--x", x, "--y", "sorbed_percent:Zn+2", "-o", x + ".svg")
            self.assertEqual(r.returncode, 0, r.stderr)
            lines[x] = self.series(x + ".svg")[1]
        self.assertEqual(len(lines["pH"][0]), 5)
        self.assertEqual(lines["sweep_value"], lines["pH"])

    def test_a_name_that_does_not_match_lists_those_the_table_has(self):
        r = self.plot("--x", "sweep_value:Zn+2", "--y", "pH", "-o", "none.svg")
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr, b"corplot: zn.tsv has no values of sweep_value:Zn+2; it has sweep_value:H+1\n")
        r = self.plot("--x", "pH", "--y", "sorbed_percent", "-o", "none.svg")
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"it has sorbed_percent:Zn+2, ", r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.tmp, "none.svg")))

    def test_nothing_to_plot_writes_no_file(self):
        for args, status in [(["--x", "pH", "--y", "log_activity:Cu+2", "-o", "none.svg"], 1),
                             (["--x", "pH", "--bogus", "-o", "none.svg"], 2),
                             (["--y", "pH", "-o", "none.svg"], 2)]:
            r = self.plot(*args)
            self.assertEqual(r.returncode, status, args)
            self.assertFalse(os.path.exists(os.path.join(self.tmp, "none.svg")), args)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
