"""Water's keywords as a user writes them, made into the problem corvane reads (checked on
the problem file's lines against hand conversions), solve() and its result, the errors
as exceptions with corvane's numbers, the database folder rules, the warm start and the
interpreter lock released while the library solves."""
import math
import os
import pickle
import sys
import threading

import numpy as np
import pytest

import corvane
from conftest import DATABASE


# (keywords, a line of the problem file begins so): the builder's conversions worked by
# hand. 100 mg/l as CaCO3 is 100 x 0.59951 = 59.95 mg/l of CO3-2; 2 meq/l of alkalinity
# is 1 mmol/l of CO3-2, 1E-3 mol/kg in the file for a water in mol/kg or mmol/kg and
# 2 meq/l for one in meq/l; Eh 500 mV at 25 C is pe 0.5 x 5040.24 / 298.16 = 8.4522;
# CO2(g) at 0.01 atm has its log K 18.1486 moved by 2; a fixed log activity of -2.5 is
# the log K 2.5 of a component; the pH of a water with a total of H+, and a pe computed,
# are the starting guesses (log activities -8.2 and -4); CaSO4 is species 1507320.
KEYWORDS = [
    (dict(units="mg/L", alkalinity=100), "    140  5.995E+01"),
    (dict(units="mg/l", alkalinity=59.95, alkalinity_units="mg/l as CO3"), "    140  5.995E+01"),
    (dict(units="mol/kg", alkalinity=2e-3), "    140  1.000E-03"),
    (dict(units="mol/kg", alkalinity=2, alkalinity_units="meq/l"), "    140  1.000E-03"),
    (dict(units="mmol/kg", alkalinity=2), "    140  1.000E-03"),
    (dict(units="meq/l", alkalinity=2), "    140  2.000E+00"),
    (dict(Eh=500), "      1     8.4522"),
    (dict(pe=4.25), "      1     4.2500"),
    (dict(gases={"CO2(g)": 0.01}), "3301403    20.1486"),
    (dict(fixed={"Na+1": -2.5}), "    500     2.5000"),
    (dict(solids=["Calcite", "gypsum"]), "5015000     0.0000     0.0000"),
    (dict(logk={"Calcite": (-8.3, -2.5)}, solids="Calcite"), "5015000    -8.3000    -2.5000"),
    (dict(finite_solids={"Calcite": 1e-3}), "5015000     0.0000     0.0000   1.000E-03"),
    (dict(h_total=1e-3), "    330  1.000E-03   -8.20"),
    (dict(pe_guess=4.0), "      1  0.000E+00   -4.00"),
    (dict(excluded=["CaSO4"]), "1507320     0.0000     0.0000"),
]


@pytest.mark.parametrize("keywords,begins", KEYWORDS)
def test_keywords_in_the_problem_file(db, keywords, begins):
    text = corvane.Water({"Ca": 1e-3, "Cl": 2e-3}, pH=8.2, **keywords).problem_text(db)
    assert any(line.startswith(begins) for line in text.split("\n")), text


def option_digits(text):
    return text.split("\n")[3].split()


def test_settings_in_the_option_digits(db):
    base = dict(totals={"Na": 2e-3, "Cl": 1e-3, "CO3": 1e-3})
    cases = [
        (dict(pH=7.0), {}),
        (dict(charge_balance=True), {5: "1"}),
        (dict(pH=7.0, alkalinity=1e-3), {0: "1"}),
        (dict(pH=7.0, stop_on_imbalance=False, all_solids=True), {2: "1", 3: "1"}),
        (dict(pH=7.0, max_iterations=200, activity_model="Davies", report="abbreviated"), {4: "3", 8: "1", 9: "2"}),
        (dict(pH=7.0, ionic_strength=0.05), {6: "1"}),
    ]
    for keywords, digits in cases:
        got = option_digits(corvane.Water(**base, **keywords).problem_text(db))
        want = ["0"] * 13
        for k, d in digits.items():
            want[k] = d
        assert got == want, keywords


def test_the_water_read_back():
    w = corvane.Water({"Ca": 40.1, 732: 96.0}, units="MG/L", pH=7.8, temperature=12, solids=["Calcite"],
                      gases={"CO2(g)": 10 ** -3.5}, excluded=["CaSO4"], title="Well 7")
    assert w.units == "mg/l" and w.temperature == 12.0 and w.title == "Well 7"
    assert w.totals == {330: 0.0, "Ca": 40.1, 732: 96.0}  # H+ first, by its ID
    assert w.pH == 7.8 and w.pe is None and not w.charge_balance
    assert w.solids == ["Calcite"] and w.gases == {"CO2(g)": 10 ** -3.5} and w.excluded == ["CaSO4"]
    c = w.copy()
    c.add("Mg", 9.7)
    c.fix_pH(8.0)
    assert "Mg" not in w.totals and w.pH == 7.8 and c.pH == 8.0
    assert "pH=7.8" in repr(w) and "units='mg/l'" in repr(w)
    assert corvane.Water(w).totals == w.totals


def test_adsorption_read_back(db):
    hfo = os.path.join(DATABASE, "HFODLM.ADS")
    w = corvane.Water({"Zn": 1e-6, "Na": 1e-2, "Cl": 1e-2}, pH=6.0, adsorption="diffuse layer",
                      surfaces=[dict(solid=0.089, area=600.0, sites=(5e-6, 2e-4))], adsorption_file=hfo,
                      reactions=["hfo_soh2+", 8113301, "Hfo_wOZn+"])
    assert w.adsorption == "diffuse_layer"
    assert w.surfaces[0].number == 1 and w.surfaces[0].sites == [5e-6, 2e-4]
    assert [(r.id, r.name) for r in w.species] == [(8113300, "Hfo_sOH2+"), (8113301, "Hfo_sO-"),
                                                   (8129500, "Hfo_wOZn+")]
    assert w.species[2].reaction == [(1.0, 812), (1.0, 813), (1.0, 950), (-1.0, 330)]
    with pytest.raises(ValueError) as e:
        corvane.Water(adsorption_file=hfo, reactions=["Hfo_sOKr+"])
    assert "has no reaction Hfo_sOKr+" in str(e.value)
    with pytest.raises(corvane.ProblemError) as e:
        corvane.Water(adsorption_file=os.path.join(DATABASE, "COMP.DBS"), reactions=[1])
    assert e.value.error_no in (5, 7)


def test_solve_gives_the_figures_as_attributes_and_frames(db):
    w = corvane.Water({"Ca": 1e-3, "Cl": 2e-3, "CO3": 1e-3}, pH=8.3, gases={"CO2(g)": 10 ** -3.5},
                      fixed={"Na+1": -2.5}, stop_on_imbalance=False)
    r = corvane.solve(w, db)
    assert r.ok and r.error_no == 0 and r.iterations > 0 and len(r.sweeps) == 1
    # Henry's law: log a(H2CO3) = log P - 1.47 at 25 C; the fixed activities kept.
    species = r.species
    assert species.loc["H2CO3", "log_activity"] == pytest.approx(-3.5 - 1.47, abs=0.01)
    assert species.loc["Na+1", "log_activity"] == pytest.approx(-2.5, abs=1e-9)
    assert r.pH == pytest.approx(8.3, abs=1e-9)
    # Each row's own figures agree: activity = molality x gamma, gamma = 10^log_gamma.
    for name, s in species.iterrows():
        assert s["activity"] == pytest.approx(s["molality"] * s["gamma"], rel=1e-9), name
        assert s["gamma"] == pytest.approx(10 ** s["log_gamma"], rel=1e-12), name
    assert list(species.columns) == ["id", "molality", "activity", "log_activity", "gamma", "log_gamma"]
    assert species.loc["Ca+2", "id"] == 150
    assert r.saturation_indices.loc["Calcite", "id"] == 5015000
    d = r.distribution.loc["Ca+2"]
    assert d["dissolved_percent"] == pytest.approx(100.0) and d["precipitated"] == 0.0
    assert math.isnan(r.pe) and r.temperature == 25.0


def test_errors_of_the_input_are_exceptions(db):
    cases = [
        (dict(totals={"Unobtainium": 1e-3, "Cl": 1e-3}, pH=7.0), 6,
         "The component Unobtainium listed in the problem is not in COMP.DBS."),
        (dict(totals={"Fe": 1e-3, "Cl": 1e-3}, pH=7.0), 6, "it may be Fe+2 (280) or Fe+3 (281)"),
        (dict(totals={"Ca": 1e-3}, pH=7.0), 8, "The charge balance of the input is off by more than 30"),
        (dict(totals={"Ca": 1e-3, "Cl": 2e-3}, pH=7.0, solids=["Kryptonite"]), 3, "Species Kryptonite"),
        (dict(totals={"Ca": 1e-3, "Cl": 2e-3}, pH=7.0, gases={"CO2(g)": 0.0}), 5, "must be above 0 atm"),
    ]
    for keywords, number, text in cases:
        with pytest.raises(corvane.ProblemError) as e:
            corvane.solve(corvane.Water(**keywords), db)
        assert e.value.error_no == number and text in e.value.message, keywords
        assert str(e.value).startswith("corvane error %d: " % number)
    assert issubclass(corvane.ProblemError, ValueError)


def test_wrong_keywords_are_python_errors():
    cases = [
        (dict(units="furlongs"), ValueError, "one of mol/kg, mmol/kg, mg/l, meq/l, ppm"),
        (dict(alkalinity=1, alkalinity_units="gallons"), ValueError, "mg/l as CaCO3"),
        (dict(pe=4, Eh=200), ValueError, "one of pe, Eh and pe_guess"),
        (dict(adsorption="velcro"), ValueError, "diffuse_layer"),
        (dict(totals={3.5: 1e-3}), TypeError, "a name (str) or an ID (int)"),
        (dict(reactions=["Hfo_sOH2+"]), ValueError, "without an adsorption_file"),
    ]
    for keywords, error, text in cases:
        with pytest.raises(error) as e:
            corvane.Water(**keywords)
        assert text in str(e.value), keywords


def test_the_solvers_errors_are_the_results(db):
    # Every component held at an activity leaves the solver no unknown (error 12); no
    # activities meet a negative total (a solver's error).
    cases = [
        (dict(totals={"Ca": 1e-3, "Cl": 2e-3}, pH=7, fixed={"Ca+2": -3.0, "Cl-1": -2.7}), {12}),
        (dict(totals={"Zn": -1e-3, "Na": 1e-3, "Cl": 1e-3}, pH=7), set(range(9, 14))),
    ]
    for keywords, numbers in cases:
        r = corvane.solve(corvane.Water(stop_on_imbalance=False, **keywords), db)
        assert not r.ok and r.error_no in numbers and r.error, keywords
        assert math.isnan(r.pH) and r.sweeps == [] and r.species.empty


def test_the_database_folder_rules(db, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    # The folder given; without one, the installed suite's (for the build tree, build/db).
    assert corvane.Database(DATABASE).folder == os.path.normpath(DATABASE)
    assert os.path.samefile(corvane.Database().folder, DATABASE)
    with pytest.raises(corvane.DatabaseError) as e:
        corvane.Database(tmp_path / "nowhere")
    assert "no database folder" in str(e.value)
    (tmp_path / "part").mkdir()
    with pytest.raises(corvane.DatabaseError) as e:
        corvane.Database(tmp_path / "part")
    assert "(given): none of them" in str(e.value)
    # A working folder with all seven files comes first.
    for name in ("THERMO.UNF", "TYPE6.UNF", "COMP.DBS", "COMPLIG.DBS", "ALK.DBS", "ANALYT.DBS", "ERROR.DBS"):
        os.symlink(os.path.join(DATABASE, name), tmp_path / name)
    assert corvane.Database(DATABASE).folder == str(tmp_path)
    assert corvane.Database.locate() == str(tmp_path)


def chain(n):
    """Waters each changed by 1 % from the one before, in totals and pH."""
    totals = {"Ca": 1.0e-3, "Mg": 4.0e-4, "Na": 5.0e-4, "K": 5.0e-5, "Cl": 6.0e-4, "SO4": 3.0e-4, "CO3": 2.0e-3}
    pH, out = 7.8, []
    for k in range(n):
        sign = 1 if k % 3 else -1
        totals = {c: v * (1 + 0.01 * sign) for c, v in totals.items()}
        pH *= 1 + 0.001 * sign
        out.append(corvane.Water(totals, pH=pH, stop_on_imbalance=False))
    return out


def test_the_warm_start_from_python(db):
    waters = chain(30)
    cold = [corvane.solve(w, db) for w in waters]
    state = corvane.State()
    assert state.empty
    warm = [corvane.solve(w, db, state) for w in waters]
    assert not state.empty and 150 in state.log_activity and state.ionic_strength > 0
    assert sum(r.iterations for r in warm) * 2 <= sum(r.iterations for r in cold)
    for c, w in zip(cold, warm):
        assert w.ionic_strength == pytest.approx(c.ionic_strength, rel=1e-5)  # both converged
    copy = pickle.loads(pickle.dumps(state))
    assert copy.log_activity == state.log_activity and copy.solids == state.solids


def test_the_interpreter_lock_is_released_while_solving(db):
    """Another Python thread counts while one call into the library solves a table. With a
    switch interval far longer than the call, the interpreter hands that thread the lock
    only when the call releases it: held, the count could not move."""
    water = corvane.Water(pH=7.5)
    values = np.tile([1e-3, 2e-3, 1e-3], (2000, 1))
    counted, stop = [0], threading.Event()

    def count():
        while not stop.is_set():
            counted[0] += 1

    interval = sys.getswitchinterval()
    sys.setswitchinterval(0.25)
    t = threading.Thread(target=count)
    try:
        t.start()
        before = counted[0]
        corvane._corvane._solve_columns(db, water, ["Ca", "Cl", "CO3"], values, None, 1)
        during = counted[0] - before
    finally:
        stop.set()
        sys.setswitchinterval(interval)
        t.join()
    assert during > 0
