"""Tables of samples, series and problem files: what a table's columns mean (totals,
pH, pe, Eh, temperature, alkalinity, text left alone, empty cells left out), the index
and columns of the result, the settings that apply to every sample, a sweep over more
values than one series holds and the errors of its series, a problem file whose error
ends the run."""
import math

import numpy as np
import pandas as pd
import pytest

import corvane
from conftest import row_figures, run_corvane, same_figures

RIVER = {"Ca": 1.0e-3, "Mg": 4.0e-4, "Na": 5.0e-4, "K": 5.0e-5, "Cl": 6.0e-4, "SO4": 3.0e-4, "CO3": 2.0e-3}


def river_table():
    rows = pd.DataFrame([RIVER] * 4, index=pd.Index(["up", "mid", "down", "mouth"], name="site"))
    rows["pH"] = [7.8, 7.6, 8.1, 7.9]
    rows["temperature"] = [12.0, 14.0, 15.0, 18.0]
    rows["note"] = ["a", "b", "c", "d"]  # text: left alone
    rows.loc["mid", "Mg"] = math.nan     # this sample has no magnesium
    return rows


def test_each_row_is_the_water_of_its_values(db):
    rows = river_table()
    table = corvane.solve_table(rows, db, stop_on_imbalance=False)
    assert list(table.index) == list(rows.index) and table.index.name == "site"
    for site, row in rows.iterrows():
        totals = {k: v for k, v in row.items() if k in RIVER and not math.isnan(v)}
        w = corvane.Water(totals, pH=row["pH"], temperature=row["temperature"], stop_on_imbalance=False)
        r = corvane.solve(w, db)
        figures = row_figures(table, list(rows.index).index(site))
        assert figures["pH"] == r.pH and figures["ionic_strength"] == r.ionic_strength
        for species, s in r.species.iterrows():
            assert figures["molality:" + species] == s["molality"]
    assert math.isnan(table.loc["mid", "molality:Mg+2"]) and math.isnan(table.loc["mid", "dissolved:Mg+2"])
    assert table.loc["up", "molality:Mg+2"] > 0
    assert (table["temperature"] == rows["temperature"]).all()
    assert "note" not in table.columns and list(table.columns[-3:]) == ["iterations", "error", "error_message"]


def test_columns_by_id_and_in_any_letter_case(db):
    rows = river_table()
    by_id = rows.rename(columns={"Ca": 150, "pH": "PH", "temperature": "Temperature", "Na": "na+1"})
    a = corvane.solve_table(rows, db, stop_on_imbalance=False)
    b = corvane.solve_table(by_id, db, stop_on_imbalance=False)
    assert a.equals(b)


def test_a_column_that_names_nothing_is_an_error_of_the_table(db):
    rows = river_table()
    rows["depth"] = 3.0
    with pytest.raises(corvane.ProblemError) as e:
        corvane.solve_table(rows, db)
    assert e.value.error_no == 6 and "The column depth names no component" in e.value.message


def test_the_columns_follow_the_table_not_its_rows(db):
    """The same columns, in the same order, whichever samples come first or lack what."""
    rows = river_table()
    a = corvane.solve_table(rows, db, stop_on_imbalance=False)
    b = corvane.solve_table(rows.iloc[[1, 3, 0, 2]], db, stop_on_imbalance=False)
    c = corvane.solve_table(rows.iloc[:0], db)
    assert list(b.columns) == list(a.columns) == list(c.columns) and len(c) == 0
    assert b.loc[a.index].equals(a)


def test_settings_for_every_sample(db):
    rows = river_table()
    rows["Ca"] = [1e-3, 3e-3, 5e-3, 8e-3]  # more calcium than calcite allows in the last
    table = corvane.solve_table(rows, db, solids=["Calcite"], stop_on_imbalance=False)
    # A solid that may precipitate does so to saturation, and no further.
    assert table.loc["mouth", "precipitated:Ca+2"] > 0
    assert table.loc["mouth", "saturation_index:Calcite"] == pytest.approx(0.0, abs=1e-6)
    assert (table["saturation_index:Calcite"] <= 1e-6).all()
    # The pH from the charge balance: the pH column is then the starting guess.
    balanced = corvane.solve_table(rows, db, charge_balance=True, stop_on_imbalance=False)
    assert (balanced["error"] == 0).all()
    assert (balanced["charge_imbalance"].abs() < 0.05).all()  # percent
    assert not np.allclose(balanced["pH"], rows["pH"], atol=0.05)


def test_pe_eh_and_alkalinity_columns(db):
    rows = pd.DataFrame({"Fe+2": [1e-4, 1e-4], "Fe+3": [1e-5, 1e-5], "Cl": [3e-4, 3e-4], "pH": [6.5, 6.5],
                         "temperature": [10.0, 25.0], "Eh": [300.0, math.nan], "pe": [math.nan, 5.0],
                         "alkalinity": [100.0, math.nan]})
    table = corvane.solve_table(rows, db, units="mol/kg", alkalinity_units="mg/l as CaCO3",
                                stop_on_imbalance=False)
    assert (table["error"] == 0).all()
    # Eh 300 mV at 10 C is pe 0.3 x 5040.24 / 283.16; the pe as given.
    assert table["pe"].iloc[0] == pytest.approx(0.3 * 5040.24 / 283.16, abs=1e-9)
    assert table["pe"].iloc[1] == pytest.approx(5.0, abs=1e-9)
    # 100 mg/l as CaCO3 is 1.9984 meq/l: the carbonate alkalinity the model meets.
    assert table["carbonate_alkalinity"].iloc[0] == pytest.approx(100 * 0.59951 / 59.998 * 2e-3, rel=1e-3)
    assert math.isnan(table["carbonate_alkalinity"].iloc[1])
    # One alkalinity for every sample takes the same units.
    same = corvane.solve_table(rows.drop(columns="alkalinity"), db, units="mol/kg", alkalinity=100.0,
                               alkalinity_units="mg/l as CaCO3", stop_on_imbalance=False)
    assert same["carbonate_alkalinity"].iloc[0] == table["carbonate_alkalinity"].iloc[0]


PH_VALUES = [5.0 + 0.1 * k for k in range(30)]


def test_a_sweep_of_more_values_than_a_series_holds(db):
    w = corvane.Water(RIVER, pH=7.0, stop_on_imbalance=False)
    frame = corvane.sweep(w, "pH", PH_VALUES, db)
    assert list(frame.index) == PH_VALUES and frame.index.name == "pH"
    assert np.allclose(frame["pH"], PH_VALUES, atol=1e-12)
    assert list(frame["sweep_value:H+1"]) == PH_VALUES
    assert (frame["error"] == 0).all()
    # The values after the 24th are a series of their own, the same solved alone.
    rest = corvane.sweep(w, "pH", PH_VALUES[24:], db)
    assert frame.iloc[24:].drop(columns="sweep_value:H+1").reset_index(drop=True).equals(
        rest.drop(columns="sweep_value:H+1").reset_index(drop=True))


def test_a_sweep_of_totals_and_of_a_fixed_activity(db):
    w = corvane.Water(RIVER, pH=7.8, fixed={"Na+1": -3.3}, stop_on_imbalance=False)
    totals = corvane.sweep(w, "Ca", [1e-4, 1e-3, 1e-2], db)
    assert np.allclose(totals["dissolved:Ca+2"], [1e-4, 1e-3, 1e-2], rtol=1e-4)  # no solid: the total dissolved
    activities = corvane.sweep(w, "activity:Na", [3.0, 3.5, 4.0], db)
    assert np.allclose(activities["log_activity:Na+1"], [-3.0, -3.5, -4.0], atol=1e-9)


def test_a_series_that_fails_and_the_next_that_goes_on(db):
    # No activities meet a negative total of zinc: that sweep and the rest of its series
    # fail; the second series (the values after the 24th) is solved.
    w = corvane.Water({"Zn": 1e-6, "Na": 1e-3, "Cl": 1e-3}, pH=7, stop_on_imbalance=False)
    values = [1e-6, -1e-3] + [1e-6] * 24
    frame = corvane.sweep(w, "Zn", values, db)
    errors = list(frame["error"])
    assert errors[1] >= 9 and errors == [0] + [errors[1]] * 23 + [0, 0]
    assert frame.iloc[1:24].drop(columns=["iterations", "error", "error_message"]).isna().all().all()
    assert frame["error_message"].iloc[5] == frame["error_message"].iloc[1] != ""
    with pytest.raises(corvane.ProblemError):  # an error of the water itself
        corvane.sweep(corvane.Water({"Ca": 1e-3}, pH=7), "pH", [6, 7], db)


def test_a_problem_file_whose_error_ends_the_run(db, tmp_path):
    river = corvane.Water(RIVER, pH=7.8, stop_on_imbalance=False)
    unknown = corvane.Water({"Ca": 1e-3, 999: 1e-3}, pH=7.8, stop_on_imbalance=False)  # 999 is not in COMP.DBS
    text = river.problem_text(db) + unknown.problem_text(db) + river.problem_text(db)
    status, figures, errors = run_corvane(text)
    (tmp_path / "PROBLEMS.DAT").write_text(text)
    frame = corvane.run_file(tmp_path / "PROBLEMS.DAT", db)
    assert status == 1 and errors == {2: 6} and list(figures) == [(1, 1)]
    assert list(frame.index) == [(1, 1), (2, 1)] and list(frame["error"]) == [0, 6]
    assert same_figures(figures[(1, 1)], row_figures(frame, 0)) is None
    assert "not in the component database" in frame["error_message"].iloc[1]
