"""README.md's section on the Python module, as a reader follows it: its example saved as
the file the section names, and its commands run in a fresh folder that looks like the
project's top folder (build/ the build), after the suite is installed under $HOME as the
section "Installed suite" shows. Each command ends with exit status 0; the package finds
the build tree's database from the build tree and the installed one when installed."""
import os
import re
import subprocess
import sys

from conftest import BUILD, SOURCE

SECTION = "corvane in Python"


def section(title):
    """The prose and the code blocks ([(language, text)]) of a README section."""
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        text = f.read()
    body = re.split(r"\n## ", "\n" + text)
    found = next(b for b in body if b.startswith(title + "\n"))
    blocks = re.findall(r"^```(\w*)\n(.*?)^```", found, re.S | re.M)
    return re.sub(r"^```\w*\n.*?^```", "", found, flags=re.S | re.M), blocks


def test_the_python_section_as_a_reader_follows_it(tmp_path):
    prose, blocks = section(SECTION)
    top, home = tmp_path / "top", tmp_path / "home"
    top.mkdir()
    home.mkdir()
    os.symlink(BUILD, top / "build")
    env = dict(os.environ, HOME=str(home))
    env.pop("PYTHONPATH", None)
    subprocess.run(["cmake", "--install", "build", "--prefix", str(home / "corvane")], cwd=top, env=env,
                   check=True, capture_output=True)
    # The example, saved where the section says.
    saved_as = re.search(r"as `([^`\s]+\.py)`", prose).group(1)
    example = [text for language, text in blocks if language == "python"][0]
    (top / saved_as).parent.mkdir(parents=True, exist_ok=True)
    (top / saved_as).write_text(example)
    commands = [line for language, text in blocks if language == "" for line in text.split("\n") if line.strip()]
    assert any(saved_as in c for c in commands) and len(commands) >= 3
    outputs = []
    for command in commands:
        # The interpreter the module is built for, wherever the README names Debian's.
        run = subprocess.run(["bash", "-c", command.replace("/usr/bin/python3", sys.executable)], cwd=top, env=env,
                             capture_output=True, text=True)
        assert run.returncode == 0, command + "\n" + run.stderr
        outputs.append(run.stdout)
    folders = [o.strip() for o in outputs[:2]]
    assert os.path.samefile(folders[0], os.path.join(BUILD, "db"))
    assert os.path.samefile(folders[1], home / "corvane" / "share" / "corvane")
    assert "saturation_index:Calcite" in outputs[2]
