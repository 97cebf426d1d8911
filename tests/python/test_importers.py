"""corvane.read_table and corvane.from_phreeqc: a laboratory table and a deck of the peer
program as Waters, the same problems corimport writes, the figures of the reference river
water, and what cannot be imported raised (or warned of, with keep_going)."""
import os
import subprocess
import warnings

import pytest

import corvane
from conftest import BUILD, DATABASE, EXAMPLES, SOURCE

CORIMPORT = os.path.join(BUILD, "importer", "corimport")
RIVER = os.path.join(SOURCE, "tests", "importer", "reference", "A1_river.pqi")


def corimport(source, tmp_path):
    """The problem file corimport writes of the source."""
    out = tmp_path / "P.DAT"
    subprocess.run([CORIMPORT, str(source), "-o", str(out), "--db", DATABASE], check=True, capture_output=True)
    return out.read_text(encoding="ascii")


def test_a_table_as_waters_in_mol_per_kg(tmp_path, db):
    table = tmp_path / "lab.csv"
    table.write_text("Sample,pH,Ca (mg/L),NO3 (mg/L as N),Zn (ug/L)\nA,7.5,40.08,14.0067,<5\n")
    (water,) = corvane.read_table(table, db)
    # 1 mmol each per kg of solution, in the water that 102.0867 mg of Ca+2 and NO3- leave.
    expected = 1.0e-3 / (1.0 - 102.0867e-6)
    assert water.units == "mol/kg"
    assert water.totals[150] == pytest.approx(expected, rel=2e-7)
    assert water.totals[492] == pytest.approx(expected, rel=2e-7)
    assert water.pH == 7.5
    assert (water.title, water.title2) == ("A", "below detection: Zn")


def test_the_same_problems_as_corimport(tmp_path, db):
    for source in (os.path.join(EXAMPLES, "lab.csv"), os.path.join(EXAMPLES, "waters.pqi")):
        if source.endswith(".csv"):
            waters = corvane.read_table(source, db)
        else:
            with open(source, encoding="ascii") as f:
                waters = corvane.from_phreeqc(f.read(), db)
        assert "".join(w.problem_text(db) for w in waters) == corimport(source, tmp_path)


def test_the_reference_river_within_a_hundredth():
    with open(RIVER, encoding="ascii") as f:
        (water,) = corvane.from_phreeqc(f.read())  # the package's own database
    r = corvane.solve(water, corvane.Database(DATABASE))
    assert r.pH == pytest.approx(7.800, abs=0.01)
    assert r.ionic_strength == pytest.approx(4.725e-3, rel=0.01)
    assert r.species.loc["Ca+2", "log_activity"] == pytest.approx(-3.148, abs=0.01)
    assert r.species.loc["HCO3-", "log_activity"] == pytest.approx(-2.753, abs=0.01)
    assert r.saturation_indices.loc["Calcite", "saturation_index"] == pytest.approx(0.050, abs=0.01)


def test_what_cannot_be_imported(tmp_path, db):
    deck = "SOLUTION 1\n Ca 1 charge\nSOLUTION 2\n Na 1\n Cl 1\nREACTION 1\n NaCl 1\n"
    with pytest.raises(corvane.ProblemError) as e:
        corvane.from_phreeqc(deck, db)
    assert "line 2: the charge balance on Ca cannot be expressed" in e.value.message
    assert "REACTION 1 at line 6:\n    REACTION adds reactants step by step" in e.value.message
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        waters = corvane.from_phreeqc(deck, db, keep_going=True)
    assert [w.title for w in waters] == ["Solution 2"]
    assert "2 of 3 cannot be imported" in str(caught[0].message)
    table = tmp_path / "bad.csv"
    table.write_text("pH,Calcim (mg/L)\n7,40\n")
    with pytest.raises(corvane.ProblemError, match='column 2 "Calcim \\(mg/L\\)": Calcim names nothing'):
        corvane.read_table(table, db, keep_going=True)
