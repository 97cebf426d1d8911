#!/usr/bin/env python3
"""README.md as a new user follows it: every command shown in its sections "Running
corvane" (with its subsections), "Result tables and plots" and "Bring your waters" is
run (code blocks marked with a language, such as ```csv, show files and are not run), in
the order shown, in a fresh folder that looks like the project's top folder (build/ the
build, examples/ a copy), with standard output a pipe, after the problem file of "Write
your own water" is saved where that section says. Sections are found by their titles, so
others may be added or moved. Then the statements next to the commands are checked:

- every command ends with exit status 0 and writes no screen code;
- a command commented "# report FILE" leaves that report, and PART 1 of every report
  names the database folder used;
- "`COMMAND` gives `TEXT`": the command's output holds the text;
- the water of "Write your own water" is solved at the pH that section says it fixes;
- the imported samples carry the title lines "Bring your waters" quotes;
- the import file grows with each run, and the commands shown for a fresh one start it
  again;
- the installed suite finds its database from another folder;
- without a database the run is a usage error (exit status 2) that names the folders
  searched, and writes nothing.

Usage: test_readme.py BUILD_DIR SOURCE_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD, SOURCE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
COMMAND_SECTIONS = ["Running corvane", "Result tables and plots", "Bring your waters"]
WATER_SECTION = "Write your own water"
IMPORT_SECTION = "Bring your waters"


def sections(text):
    """{title: (body, [(line number, code block text)])}, a section holding its subsections."""
    lines = text.split("\n")
    heads, fence = [], False
    for n, line in enumerate(lines):
        if line.startswith("```"):
            fence = not fence
        m = None if fence else re.match(r"(#{1,6})\s+(.*?)\s*$", line)
        if m:
            heads.append((n, len(m.group(1)), m.group(2)))
    found = {}
    for k, (n, level, title) in enumerate(heads):
        end = next((m for m, lv, _ in heads[k + 1:] if lv <= level), len(lines))
        body = lines[n + 1:end]
        blocks, prose, start, data = [], [], None, False
        for i, line in enumerate(body):
            if line.startswith("```"):
                if start is None:
                    start, data = i, bool(line[3:].strip())  # ```csv: a file shown, no commands
                else:
                    if not data:
                        blocks.append((n + 1 + start, "\n".join(body[start + 1:i])))
                    start = None
            elif start is None:
                prose.append(line)
        found[title] = ("\n".join(prose), blocks)
    return found


def commands(block):
    """The command lines of a code block, a line ending in a backslash joined to the next."""
    out, pending = [], ""
    for line in block.split("\n"):
        if line.rstrip().endswith("\\"):
            pending += line.rstrip()[:-1] + " "
            continue
        line = pending + line
        pending = ""
        if line.strip():
            out.append(line.strip())
    return out


def read(path):
    with open(path, encoding="latin-1", newline="") as f:
        return f.read()


def rows(path):
    return read(path).count("\n") if os.path.exists(path) else 0


class Readme(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            cls.readme = sections(f.read())
        for title in COMMAND_SECTIONS + [WATER_SECTION]:
            assert title in cls.readme, "README.md has no section " + title
        cls.tmp = tempfile.mkdtemp(prefix="corvane-readme-")
        cls.top = os.path.join(cls.tmp, "top")
        os.makedirs(cls.top)
        os.symlink(BUILD, os.path.join(cls.top, "build"))
        shutil.copytree(os.path.join(SOURCE, "examples"), os.path.join(cls.top, "examples"))
        cls.env = dict(os.environ, HOME=os.path.join(cls.tmp, "home"))
        os.makedirs(cls.env["HOME"])

        # The water, saved where its section says, without the ruler above it.
        prose, blocks = cls.readme[WATER_SECTION]
        saved_as = re.search(r"`([^`\s]+\.dat)`", prose, re.IGNORECASE)
        assert saved_as, "the section %s does not name the file its water is saved as" % WATER_SECTION
        cls.water_file = saved_as.group(1)
        lines = blocks[0][1].split("\n")
        while lines and re.fullmatch(r"[\d ]+", lines[0]):
            lines.pop(0)
        os.makedirs(os.path.join(cls.top, os.path.dirname(cls.water_file)), exist_ok=True)
        with open(os.path.join(cls.top, cls.water_file), "w", encoding="ascii") as f:
            f.write("\n".join(lines) + "\n")

        # Every command block once, in the order of the README.
        seen, cls.blocks = set(), []
        for title in COMMAND_SECTIONS:
            for line_no, block in cls.readme[title][1]:
                if line_no not in seen:
                    seen.add(line_no)
                    cls.blocks.append((line_no, commands(block)))
        cls.blocks.sort()
        cls.ran = []
        for _, block in cls.blocks:
            for command in block:
                cls.ran.append((command, cls.shell(command)))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    @classmethod
    def shell(cls, command, cwd=None):
        return subprocess.run(["bash", "-c", command], cwd=cwd or cls.top, env=cls.env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def corvane_commands(self):
        return [c for c, _ in self.ran if "/corvane " in c]

    def test_every_command_runs_and_writes_no_screen_code(self):
        self.assertTrue(self.corvane_commands())
        for command, r in self.ran:
            with self.subTest(command=command):
                self.assertEqual(r.returncode, 0, r.stderr.decode("latin-1"))
                self.assertNotIn(b"\x1b", r.stdout + r.stderr)

    def test_reports_where_the_commands_say_naming_the_database_folder(self):
        named = [m.group(1) for c, _ in self.ran for m in [re.search(r"#\s*report\s+(\S+)", c)] if m]
        self.assertTrue(named)
        for report in named:
            self.assertIn("PART 1 of OUTPUT FILE", read(os.path.join(self.top, report)), report)
        reports = [os.path.join(d, f) for d, _, fs in os.walk(self.top, followlinks=False) for f in fs
                   if f.upper().endswith(".OUT")]
        self.assertTrue(reports)
        for report in reports:
            self.assertRegex(read(report), r"\r\n  Database folder: \S.* \((working directory|--db|installed)\)\r\n",
                             report)

    def test_shown_outputs_of_commands(self):
        pairs = [(c, t) for title in COMMAND_SECTIONS + [WATER_SECTION]
                 for c, t in re.findall(r"`([^`]+)` gives\s+`([^`]+)`", self.readme[title][0])]
        self.assertTrue(pairs)
        for command, text in pairs:
            with self.subTest(command=command):
                r = self.shell(command)
                self.assertEqual(r.returncode, 0)
                self.assertIn(text, r.stdout.decode("latin-1"))

    def test_the_water_is_solved_at_the_ph_it_fixes(self):
        ph = float(re.search(r"that is pH (\d+(?:\.\d+)?)", self.readme[WATER_SECTION][0]).group(1))
        report = read(os.path.join(self.top, os.path.splitext(self.water_file)[0] + ".OUT"))
        self.assertIn("EQUILIBRIUM pH                 = %7.3f\r\n" % ph, report)
        self.assertNotIn("ERROR CODE", report)

    def test_the_import_file_grows_and_starts_afresh(self):
        fresh = [b for _, b in self.blocks if any(re.match(r"rm -f \S+", c) for c in b)]
        self.assertEqual(len(fresh), 1, "one block shows how to start a fresh import file")
        block = fresh[0]
        removed = next(m.group(1) for c in block for m in [re.match(r"rm -f (\S+)", c)] if m)
        path = os.path.join(self.top, removed)
        run_again = [c for c in block if "/corvane " in c]
        self.assertEqual(len(run_again), 1)
        for command in block:
            self.assertEqual(self.shell(command).returncode, 0, command)
        once = rows(path)
        self.assertGreater(once, 0)
        self.assertEqual(self.shell(run_again[0]).returncode, 0)
        self.assertEqual(rows(path), 2 * once)  # the second run's rows below the first's
        for command in block:
            self.assertEqual(self.shell(command).returncode, 0, command)
        self.assertEqual(rows(path), once)

    def test_imported_samples_say_what_was_left_out(self):
        prose = self.readme[IMPORT_SECTION][0]
        m = re.search(r"in\s+`(\S+)` the title lines of \S+ \d+ are `([^`]+)` and `([^`]+)`", prose)
        self.assertTrue(m, "the section %s quotes no title lines" % IMPORT_SECTION)
        problems = read(os.path.join(self.top, m.group(1))).split("\n")
        self.assertIn(m.group(2), problems)
        self.assertEqual(problems[problems.index(m.group(2)) + 1], m.group(3))

    def test_installed_suite_finds_its_database_from_elsewhere(self):
        installed = [c for c, _ in self.ran if c.startswith("cmake --install")]
        self.assertEqual(len(installed), 1)
        prefix = re.search(r"--prefix\s+(\S+)", installed[0]).group(1)
        corvane = os.path.join(self.shell("echo " + prefix).stdout.decode().strip(), "bin", "corvane")
        elsewhere = os.path.join(self.tmp, "elsewhere")
        os.makedirs(elsewhere)
        shutil.copy(os.path.join(self.top, "examples", "RIVER.DAT"), elsewhere)
        r = subprocess.run([corvane, "--quiet", "RIVER.DAT"], cwd=elsewhere, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(" (installed)\r\n", read(os.path.join(elsewhere, "RIVER.OUT")))

    def test_without_a_database_the_folders_searched_are_named(self):
        corvane = os.path.join(self.top, self.corvane_commands()[0].split()[0])
        bare = os.path.join(self.tmp, "bare")
        os.makedirs(bare)
        shutil.copy(os.path.join(self.top, "examples", "RIVER.DAT"), bare)
        r = subprocess.run([corvane, "RIVER.DAT"], cwd=bare, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(r.returncode, 2)
        self.assertEqual(sorted(os.listdir(bare)), ["RIVER.DAT"])
        message = r.stderr.decode()
        self.assertIn("corvane: no database found.", message)
        self.assertIn("\n  %s (working directory): none of them\n" % bare, message)
        self.assertIn("--db DIR", message)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
