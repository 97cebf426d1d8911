#!/usr/bin/env python3
"""The installed suite on the five example problems, run from another folder:

- the suite installs (cmake --install) and corvane finds its database in the installed
  share folder, says so in PART 1, and writes the report beside the problem;
- its report equals the dialogue run's but for the database folder that PART 1 names;
- --help writes nothing, an unknown option exits 2;
- the result table, pivoted to one row per problem and sweep and one column per quantity
  and name (as pandas' pivot would), gives every number the report prints for the pH, pe,
  temperature, ionic strength, charge imbalance, non-carbonate alkalinity, the dissolved
  species, the mass distribution and the saturation indices, to the printed precision;
- every value of the table reads back as a double whose shortest form has as many digits
  as the table gives, and has a decimal point or an exponent;
- the wide table (--table-wide) has one row per problem and sweep with the long table's
  values, each in its column of quantity and name, and empty cells for the others.

Usage: test_result_table.py BUILD_DIR SOURCE_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD, SOURCE = sys.argv[1], sys.argv[2]
EXAMPLES = ["RIVER", "GROUNDW", "MINEWATR", "RIVERALK", "ZNHFO"]
HEADER = ["problem", "sweep", "title", "quantity", "name", "value", "unit"]


def pivot(table):
    """{(problem, sweep): {"quantity" or "quantity:name": value}}; a key may occur once."""
    lines = table.split("\n")
    assert lines[0].split("\t") == HEADER, lines[0]
    wide = {}
    for line in lines[1:]:
        if not line:
            continue
        f = line.split("\t")
        assert len(f) == 7, line
        column = f[3] + (":" + f[4] if f[4] else "")
        row = wide.setdefault((int(f[0]), int(f[1])), {})
        assert column not in row, "two values for " + column
        row[column] = float(f[5])
    return wide


def tolerance(printed):
    """Half a unit of the last digit of a number as the report prints it."""
    m = re.fullmatch(r"\s*-?\d*\.(\d+)(?:E([+-]\d+))?\s*", printed)
    assert m, "not a printed number: [%s]" % printed
    exponent = int(m.group(2)) if m.group(2) else 0
    return 0.5 * 10.0 ** (exponent - len(m.group(1))) * (1 + 1e-9) + 1e-300


def significant(number):
    """The significant digits of a number as written ("1.50e-05" -> "15")."""
    mantissa = re.split("[eE]", number.lstrip("-"))[0].replace(".", "")
    return mantissa.lstrip("0").rstrip("0") or "0"


def fields(line, spans):
    return [line[a:b] for a, b in spans]


def report_blocks(report):
    """One dict of printed numbers per converged problem or sweep, in report order."""
    text = report.replace("\r", "")
    final = "Saturation indices and stoichiometry of all minerals"
    marks = [m.start() for m in re.finditer(re.escape(final), text)]
    temps = [m.group(1) for m in re.finditer(r"Temperature \(Celsius\):\s*(\S+)", text)]
    part1 = [m.start() for m in re.finditer(r"Temperature \(Celsius\):", text)]
    blocks = []
    for k, mark in enumerate(marks):
        seg = text[(marks[k - 1] if k else 0):mark]
        end6 = text.find("\n ______________________________ PART", mark)
        part6 = text[mark:end6 if end6 >= 0 else len(text)]
        got = {}
        got["temperature"] = temps[sum(1 for p in part1 if p < mark) - 1]
        # The final species listing: the last PART 3 before the last PART 4.
        listing = seg[seg.rfind("PART 3 of OUTPUT FILE"):seg.rfind("PART 4 of OUTPUT FILE")]
        dissolved = False
        for line in listing.split("\n"):
            if line.startswith("0   ID "):
                dissolved = "ACTIVITY" in line
                continue
            if not dissolved or len(line) < 57 or not line[1:8].strip().lstrip("-").isdigit():
                continue
            ident, name, mol, act, logact = fields(line, [(1, 8), (10, 22), (24, 34), (35, 45), (47, 57)])
            name = name.strip()
            got["molality:" + name] = mol
            got["activity:" + name] = act
            got["log_activity:" + name] = logact
        mass = seg[seg.rfind("EQUILIBRATED MASS DISTRIBUTION"):]
        for line in mass.split("\n"):
            if len(line) < 78 or not line[1:4].strip().isdigit():
                continue
            f = fields(line, [(6, 18), (20, 30), (32, 38), (40, 50), (52, 58), (60, 70), (72, 78)])
            name = f[0].strip()
            for q, v in zip(["dissolved", "dissolved_percent", "sorbed", "sorbed_percent",
                             "precipitated", "precipitated_percent"], f[1:]):
                got[q + ":" + name] = v
        for label, key in [("PERCENT DIFFERENCE =", "charge_imbalance"),
                           ("NON-CARBONATE ALKALINITY       =", "noncarbonate_alkalinity"),
                           ("EQUILIBRIUM IONIC STRENGTH (m) =", "ionic_strength"),
                           ("EQUILIBRIUM pH                 =", "pH"),
                           ("EQUILIBRIUM pe                 =", "pe")]:
            m = re.search(re.escape(label) + r"\s*(\S+)", mass)
            if m:
                got[key] = m.group(1)
        for line in part6.split("\n"):
            if len(line) >= 32 and "[" in line and line[3:10].strip().isdigit():
                got["saturation_index:" + line[11:23].strip()] = line[24:32]
        blocks.append(got)
    return blocks


def run(args, cwd, stdin=subprocess.DEVNULL):
    return subprocess.run(args, cwd=cwd, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def without_stamps(report):
    return [l for l in report.replace("\r", "").split("\n")
            if "DATE OF CALCULATIONS" not in l and "ID NUMBER:" not in l and "Database folder:" not in l]


class InstalledSuite(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="corvane-installed-")
        cls.prefix = os.path.join(cls.tmp, "P")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True,
                       stdout=subprocess.DEVNULL)
        cls.corvane = os.path.join(cls.prefix, "bin", "corvane")
        cls.share = os.path.join(cls.prefix, "share", "corvane")
        cls.ex = os.path.join(cls.tmp, "ex")
        cls.elsewhere = os.path.join(cls.tmp, "elsewhere")
        os.makedirs(cls.ex)
        os.makedirs(cls.elsewhere)
        for name in EXAMPLES:
            shutil.copy(os.path.join(SOURCE, "examples", name + ".DAT"), cls.ex)
        cls.tables, cls.wide_tables, cls.reports = {}, {}, {}
        for name in EXAMPLES:
            r = run([cls.corvane, "--quiet", "../ex/%s.DAT" % name, "--table", name + ".tsv",
                     "--table-wide", name + ".wide.tsv"], cls.elsewhere)
            assert r.returncode == 0, (name, r.stderr)
            with open(os.path.join(cls.elsewhere, name + ".tsv"), encoding="ascii") as f:
                cls.tables[name] = f.read()
            with open(os.path.join(cls.elsewhere, name + ".wide.tsv"), encoding="ascii") as f:
                cls.wide_tables[name] = f.read()
            with open(os.path.join(cls.ex, name + ".OUT"), encoding="ascii", newline="") as f:
                cls.reports[name] = f.read()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_installed_database_and_report_beside_the_problem(self):
        for name in EXAMPLES:
            self.assertIn("\r\n  Database folder: %s (installed)\r\n" % self.share, self.reports[name])
        self.assertEqual(sorted(os.listdir(self.elsewhere)),
                         sorted([n + ".tsv" for n in EXAMPLES] + [n + ".wide.tsv" for n in EXAMPLES]))

    def test_import_file_beside_the_report(self):
        rows = lambda path: open(path, encoding="ascii").read().count("\n")
        self.assertEqual(rows(os.path.join(self.ex, "ZNSORB.PRN")), 5)
        out = os.path.join(self.tmp, "out")
        os.makedirs(out)
        r = run([self.corvane, "--quiet", "../ex/ZNHFO.DAT", "../out/zn.report"], self.elsewhere)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(sorted(os.listdir(out)), ["ZNSORB.PRN", "zn.report"])
        self.assertEqual(rows(os.path.join(out, "ZNSORB.PRN")), 5)
        self.assertEqual(rows(os.path.join(self.ex, "ZNSORB.PRN")), 5)

    def test_same_report_as_the_dialogue_run(self):
        d = os.path.join(self.tmp, "dialogue")
        shutil.copytree(self.share, d)
        shutil.copy(os.path.join(self.ex, "RIVER.DAT"), os.path.join(d, "CORIN.DAT"))
        self.assertEqual(run([self.corvane], d).returncode, 0)
        with open(os.path.join(d, "COROUT.OUT"), encoding="ascii", newline="") as f:
            dialogue = f.read()
        self.assertIn("\r\n  Database folder: %s (working directory)\r\n" % d, dialogue)
        self.assertEqual(without_stamps(dialogue), without_stamps(self.reports["RIVER"]))

    def test_help_and_unknown_option_write_nothing(self):
        before = sorted(os.listdir(self.ex))
        r = run([self.corvane, "--help", "../ex/RIVER.DAT"], self.elsewhere)
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertIn(b"Usage: corvane PROBLEM [REPORT]", r.stdout)
        r = run([self.corvane, "--bogus", "../ex/RIVER.DAT"], self.elsewhere)
        self.assertEqual(r.returncode, 2)
        self.assertIn(b"unknown option --bogus", r.stderr)
        self.assertEqual(sorted(os.listdir(self.ex)), before)

    def test_pivoted_table_gives_the_report_numbers(self):
        for name in EXAMPLES:
            wide = pivot(self.tables[name])
            blocks = report_blocks(self.reports[name])
            keys = sorted(wide)
            self.assertEqual(len(keys), len(blocks), name)
            for key, printed in zip(keys, blocks):
                row = wide[key]
                for column, text in printed.items():
                    with self.subTest(example=name, sweep=key, column=column):
                        self.assertIn(column, row)
                        value = abs(row[column]) if column == "charge_imbalance" else row[column]
                        self.assertLessEqual(abs(value - float(text)), tolerance(text), text)
                # Nothing in the table that the report lists otherwise.
                for prefix in ("molality:", "saturation_index:", "dissolved:"):
                    self.assertEqual({c for c in row if c.startswith(prefix)},
                                     {c for c in printed if c.startswith(prefix)}, (name, prefix))

    def test_values_read_back_in_their_shortest_form(self):
        for name in EXAMPLES:
            for line in self.tables[name].split("\n")[1:-1]:
                text = line.split("\t")[5]
                with self.subTest(example=name, value=text):
                    self.assertRegex(text, r"^-?\d+(\.\d+)?(e[+-]\d+)?$")
                    self.assertTrue("." in text or "e" in text)
                    # Python's repr is the shortest form that reads back: as many digits.
                    self.assertEqual(significant(text), significant(repr(float(text))))

    def test_wide_table_holds_the_long_tables_values(self):
        for name in EXAMPLES:
            long_rows = [l.split("\t") for l in self.tables[name].split("\n")[1:-1]]
            lines = self.wide_tables[name].split("\n")
            self.assertEqual(lines[-1], "")
            header = lines[0].split("\t")
            self.assertEqual(header[:3], ["problem", "sweep", "title"])
            self.assertEqual(len(set(header)), len(header))
            expected = {}
            for f in long_rows:
                row = expected.setdefault((f[0], f[1]), {"title": f[2]})
                row[f[3] + (":" + f[4] if f[4] else "")] = f[5]
            got = {}
            for line in lines[1:-1]:
                cells = line.split("\t")
                self.assertEqual(len(cells), len(header), (name, line[:40]))
                got[(cells[0], cells[1])] = dict((c, v) for c, v in zip(header[2:], cells[2:]) if v != "")
            self.assertEqual(list(got), list(expected), name)  # one row each, in the order of the run
            self.assertEqual(got, expected, name)

    def test_what_a_user_looks_for(self):
        river = pivot(self.tables["RIVER"])[(1, 1)]
        self.assertEqual(round(river["pH"], 3), 7.8)
        self.assertAlmostEqual(river["ionic_strength"], 4.725e-3, delta=5e-7)
        self.assertAlmostEqual(river["saturation_index:Calcite"], 0.050, delta=5e-4)
        self.assertEqual(river["temperature"], 25.0)
        self.assertGreater(river["charge_imbalance"], 0.0)  # the river's cations exceed its anions
        alk = pivot(self.tables["RIVERALK"])[(1, 1)]
        self.assertAlmostEqual(alk["carbonate_alkalinity"], 1.9526e-3, delta=1e-7)
        zinc = pivot(self.tables["ZNHFO"])
        self.assertEqual(sorted(zinc), [(1, s) for s in range(1, 6)])
        self.assertEqual([round(zinc[(1, s)]["pH"], 6) for s in range(1, 6)], [5.0, 6.0, 6.5, 7.0, 8.0])
        self.assertEqual([zinc[(1, s)]["sweep_value:H+1"] for s in range(1, 6)], [5.0, 6.0, 6.5, 7.0, 8.0])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
