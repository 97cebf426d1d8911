"""The module's figures are corvane's: for every example read from its problem file or
made with Water's keywords, and for generated tables of samples written out as a problem
file, they equal the values of corvane's result table for the same problems to the bit;
a sample that fails has its error number, and the samples after it go on."""
import glob
import math
import os
import random

import numpy as np
import pandas as pd
import pytest

import corvane
from conftest import DATABASE, EXAMPLES, row_figures, run_corvane, same_figures


def read(path):
    with open(path, encoding="latin-1", newline="") as f:
        return f.read()


def check_rows(frame, figures, errors, problem_of):
    """Each row of the module's table against the table's rows of its problem."""
    for position in range(len(frame)):
        problem, sweep = problem_of(position)
        error = int(frame["error"].iloc[position])
        assert error == errors.get(problem, 0), (problem, sweep)
        if error:
            assert row_figures(frame, position) == {}
            assert frame["error_message"].iloc[position]
            continue
        assert same_figures(figures[(problem, sweep)], row_figures(frame, position)) is None, (problem, sweep)


def test_every_example_read_from_its_problem_file(db):
    examples = sorted(glob.glob(os.path.join(EXAMPLES, "*.DAT")))
    assert examples
    for path in examples:
        status, figures, errors = run_corvane(read(path))
        frame = corvane.run_file(path, db)
        assert list(frame.index.names) == ["problem", "sweep"]
        assert sorted(frame.index) == sorted(figures), path
        check_rows(frame, figures, errors, lambda k: frame.index[k])


HFO = corvane.Surface(solid=0.089, area=600.0, sites=(5.0e-6, 2.0e-4))

# The examples as a user writes them with Water's keywords (the totals of the files).
EXAMPLE_WATERS = {
    "RIVER.DAT": dict(totals={"Ca": 1.0e-3, "Mg+2": 4.0e-4, "na": 5.0e-4, "K": 5.0e-5, "Cl": 6.0e-4,
                              "SO4": 3.0e-4, "CO3": 2.0e-3}, pH=7.8),
    "RIVERALK.DAT": dict(totals={"Ca": 1.0e-3, "Mg+2": 4.0e-4, "na": 5.0e-4, "K": 5.0e-5, "Cl": 6.0e-4,
                                 "SO4": 3.0e-4}, pH=7.8, alkalinity=1.9526e-3),  # as 9.763E-4 mol/kg of CO3-2
    "GROUNDW.DAT": dict(totals={"Ca": 3.0e-3, "Mg": 1.5e-3, "Na": 1.0e-3, "K": 1.0e-4, "Cl": 1.2e-3, "SO4": 1.5e-3,
                                "H4SiO4": 3.0e-4, "F": 5.0e-5, "CO3": 6.0e-3}, pH=7.2, temperature=10),
    "MINEWATR.DAT": dict(totals={"Fe+2": 2.0e-3, "Fe+3": 5.0e-4, "Al": 1.0e-3, "SO4": 1.0e-2, "Ca": 2.0e-3,
                                 "Mg": 1.0e-3, "Cu+2": 5.0e-5, "Zn": 1.0e-4, "Cl": 5.0e-4},
                         pH=3.0, pe=12.0, temperature=20),
    "ZNHFO.DAT": dict(totals={"Zn": 1.0e-6, "Na": 1.0e-2, "Cl": 1.0e-2}, pH=5.0, max_iterations=100,
                      adsorption="diffuse_layer", surfaces=[HFO],
                      adsorption_file=os.path.join(DATABASE, "HFODLM.ADS")),
}


@pytest.mark.parametrize("name", sorted(EXAMPLE_WATERS))
def test_examples_made_with_keywords(db, name):
    status, figures, errors = run_corvane(read(os.path.join(EXAMPLES, name)))
    water = corvane.Water(stop_on_imbalance=False, db=db, **EXAMPLE_WATERS[name])
    if name == "ZNHFO.DAT":  # a series over the pH
        frame = corvane.sweep(water, "pH", [5.0, 6.0, 6.5, 7.0, 8.0], db)
        assert [r.name for r in water.species] == ["Hfo_sOH2+", "Hfo_sO-", "Hfo_sOZn+", "Hfo_wOH2+", "Hfo_wO-",
                                                   "Hfo_wOZn+"]
        check_rows(frame, figures, errors, lambda k: (1, k + 1))
        return
    r = corvane.solve(water, db)
    assert r.ok, r.error
    frame = corvane.run_file(os.path.join(EXAMPLES, name), db)
    check_rows(frame, figures, errors, lambda k: (1, 1))
    assert r.pH == figures[(1, 1)]["pH"]
    assert r.ionic_strength == figures[(1, 1)]["ionic_strength"]
    species = r.species
    for sp in species.index:
        assert species.loc[sp, "molality"] == figures[(1, 1)]["molality:" + sp]
    for mineral, si in r.saturation_indices["saturation_index"].items():
        assert si == figures[(1, 1)]["saturation_index:" + mineral]
    for component, dissolved in r.distribution["dissolved"].items():
        assert dissolved == figures[(1, 1)]["dissolved:" + component]


def four_digits(v):
    return float("%.3e" % v)  # a total as the problem file holds it


RANGES = {"Ca": (2e-4, 5e-3), "Mg": (1e-4, 3e-3), "Na": (2e-4, 1e-2), "K": (1e-5, 5e-4), "Cl": (2e-4, 1e-2),
          "SO4": (1e-4, 5e-3), "H4SiO4": (5e-5, 8e-4), "F": (5e-6, 1e-4), "Fe+2": (1e-7, 5e-5),
          "Mn+2": (1e-8, 1e-5), "Sr": (1e-6, 2e-5), "Ba": (1e-7, 2e-6), "CO3": (5e-4, 6e-3)}


def generated_samples(db, n, seed, mg_l=False, redox=False):
    """A lab table of waters whose values the problem file holds exactly: a sixth of the
    cells of each component empty; in mol/kg the carbon as alkalinity (eq/l, twice a
    CO3 total, which the file then holds) and, with `redox`, a pe in two of three rows."""
    rng = random.Random(seed)
    rows = []
    for _ in range(n):
        row = {"temperature": round(5 + 25 * rng.random(), 2), "pH": round(6.5 + 2 * rng.random(), 2)}
        for name, (lo, hi) in RANGES.items():
            value = lo * (hi / lo) ** rng.random()
            if mg_l:
                value *= 1000 * db.component(name)["gfw"]
            row[name] = four_digits(value) if rng.random() > 1 / 6 else math.nan
        if not mg_l:
            row["alkalinity"] = 2 * row.pop("CO3")
        if redox:
            row["pe"] = round(2 + 8 * rng.random(), 2) if rng.random() < 2 / 3 else math.nan
        rows.append(row)
    return pd.DataFrame(rows, index=["sample-%d" % k for k in range(n)])


def waters_of(samples, **settings):
    """The samples made one by one with Water's keywords."""
    out = []
    for _, row in samples.iterrows():
        values = {k: v for k, v in row.items() if not math.isnan(v)}
        temperature, pH = values.pop("temperature"), values.pop("pH")
        alkalinity, pe = values.pop("alkalinity", None), values.pop("pe", None)
        out.append(corvane.Water(values, temperature=temperature, pH=pH, pe=pe, alkalinity=alkalinity,
                                 alkalinity_units="eq/l" if alkalinity else None, **settings))
    return out


# Tables of every kind a batch may meet: molal with alkalinity, a pe in most rows and a
# solid that may precipitate; mg/l with every solid possible and the charge-imbalance stop.
TABLES = [
    dict(n=300, seed=24, mg_l=False, redox=True, settings=dict(units="mol/kg", solids=["Calcite"],
                                                                stop_on_imbalance=False, report="abbreviated")),
    dict(n=120, seed=25, mg_l=True, redox=False, settings=dict(units="mg/l", all_solids=True,
                                                                stop_on_imbalance=True, report="abbreviated")),
]


@pytest.mark.parametrize("case", TABLES, ids=["molal", "mg/l"])
def test_generated_table_written_as_problem_file(db, case):
    samples = generated_samples(db, case["n"], case["seed"], case["mg_l"], case["redox"])
    samples.insert(0, "site", ["well %d" % k for k in range(len(samples))])  # text: left alone
    settings = case["settings"]
    text = "".join(w.problem_text(db) for w in waters_of(samples.drop(columns="site"), **settings))
    status, figures, errors = run_corvane(text)
    frame = corvane.solve_table(samples, db, threads=4, alkalinity_units="eq/l", **settings)
    assert list(frame.index) == list(samples.index)
    check_rows(frame, figures, errors, lambda k: (k + 1, 1))
    assert len(frame) == len(figures) + len(errors)
    if case["mg_l"]:  # some waters are stopped by their imbalance, and those after them go on
        assert 8 in errors.values() and (frame["error"] == 0).iloc[-5:].any()


def test_same_table_from_one_and_many_threads(db):
    samples = generated_samples(db, 200, 7)
    one = corvane.solve_table(samples, db, threads=1, stop_on_imbalance=False)
    for threads in (2, 5, None):
        many = corvane.solve_table(samples, db, threads=threads, stop_on_imbalance=False)
        assert list(many.columns) == list(one.columns)
        assert many.drop(columns=["error_message"]).to_numpy().tobytes() == \
            one.drop(columns=["error_message"]).to_numpy().tobytes()
        assert list(many["error_message"]) == list(one["error_message"])


def test_a_failing_sample_has_its_error_and_the_table_goes_on(db):
    samples = generated_samples(db, 30, 3)
    samples.loc["sample-4", ["Na", "Cl"]] = [0.5, 1e-3]  # error 8: the imbalance of its input stops it
    table = corvane.solve_table(samples, db, stop_on_imbalance=True)
    assert table.loc["sample-4", "error"] == 8
    assert "charge balance of the input" in table.loc["sample-4", "error_message"]
    assert table.loc["sample-4"].drop(["iterations", "error", "error_message"]).isna().all()
    others = corvane.solve_table(samples.drop(index="sample-4"), db, stop_on_imbalance=True)
    assert table.drop(index="sample-4").equals(others)
