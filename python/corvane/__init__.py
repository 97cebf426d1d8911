"""corvane, the equilibrium model, in-process: waters built in code and solved to the
figures of corvane's result table, one at a time, as tables of samples or series.

    import corvane
    db = corvane.Database()                 # the folder rules of the command line
    w = corvane.Water({"Ca": 40.1, "Mg": 9.7, "Na": 12.0, "Cl": 20.5, "SO4": 38.0},
                      units="mg/l", pH=7.8, temperature=12, alkalinity=150)
    r = corvane.solve(w, db)
    r.pH, r.ionic_strength, r.species, r.saturation_indices, r.distribution
    table = corvane.solve_table(df, db, units="mg/l")   # one row per sample

The solves release the interpreter lock; solve_table and sweep use the library's thread
pool. corvane.dask.solve_table does the same over the partitions of a Dask DataFrame.
"""
import os
import threading
import warnings

import pandas as pd

from . import _corvane, _where
from ._corvane import (Database, Equilibrium, Reaction, Result, State, Surface, Water,
                       read_adsorption_file, solve)
from ._errors import DatabaseError, ProblemError

__all__ = ["Database", "DatabaseError", "Equilibrium", "ProblemError", "Reaction", "Result",
           "State", "Surface", "Water", "database_at", "from_phreeqc", "read_adsorption_file",
           "read_table", "run_file", "solve", "solve_table", "sweep"]


def _installed_database():
    """The database folder of the installed suite (or of the build tree) for this package."""
    return os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                         _where.INSTALLED_DATABASE))


_databases = {}
_databases_lock = threading.Lock()


def database_at(folder):
    """The database of a folder, read once in this process and kept (for the workers of a
    cluster, and the waters that look up the reactions of an auxiliary file)."""
    key = os.path.abspath(os.fspath(folder))
    with _databases_lock:
        db = _databases.get(key)
        if db is None:
            db = _databases[key] = Database(key)
        return db


def _default_database():
    return database_at(Database.locate())


def _threads(threads):
    return 0 if threads is None else int(threads)


def _frame(cols, index):
    """A batch's columns as a DataFrame: the quantities of the result table, then the Newton
    iterations, the error number (0 when the sample converged) and its message."""
    out = pd.DataFrame(cols["values"], index=index, columns=pd.Index(cols["columns"], dtype=object),
                       copy=False)
    out["iterations"] = cols["iterations"]
    out["error"] = cols["error"]
    out["error_message"] = cols["message"]
    return out


def _table_columns(df):
    """The columns of a table of samples that hold numbers, and their values."""
    labels = [c for c in df.columns
              if pd.api.types.is_numeric_dtype(df[c].dtype) and not pd.api.types.is_bool_dtype(df[c].dtype)]
    return labels, df[labels].to_numpy(dtype="float64")


def solve_table(df, db, units="mol/kg", threads=None, alkalinity_units=None, **water):
    """Solves a table of samples, one per row: its columns of numbers are totals of
    components in `units` (named as COMP.DBS names them, with or without the charge, or
    by ID), or "pH", "pe", "Eh" (mV), "temperature" (C) and "alkalinity" (in
    alkalinity_units, by default those Water takes for `units`); columns of text are left
    alone, and an empty (NaN) cell leaves that quantity out of its sample. The keyword
    arguments of Water (solids=, gases=, charge_balance=, ...) apply to every sample.

    Gives one row per sample, with the same index: the quantities of corvane's result
    table as columns ("temperature", "ionic_strength", "pH", "molality:Ca+2",
    "saturation_index:Calcite", "dissolved:Ca+2", ...; NaN where a sample lacks one), then
    "iterations", "error" (corvane's error number, 0 when the sample converged; a sample
    that failed has NaN figures) and "error_message". A sample that fails never stops the
    others. threads: the threads of the library's pool (None: one per core).
    """
    labels, values = _table_columns(df)
    if "alkalinity" in water:  # one alkalinity for every sample, in the same units
        water["alkalinity_units"] = alkalinity_units
    template = Water(units=units, **water)
    cols = _corvane._solve_columns(db, template, labels, values, alkalinity_units, _threads(threads))
    return _frame(cols, df.index)


def sweep(water, variable, values, db, threads=None):
    """Solves the water over the values of one quantity, one row per value (the index):
    "pH" or "pe" (fixed at each value), a component's name or "total:NAME" (its total in
    the water's units), or "activity:NAME" (a fixed component's activity, as -log10). The
    values go in series of at most 24, each started from the one before as corvane runs a
    series; a value whose series fails has NaN figures and the error. The columns are
    those of solve_table. An error of the water's input is a ProblemError.
    """
    values = [float(v) for v in values]
    cols = _corvane._sweep_columns(db, water, variable, values, _threads(threads))
    return _frame(cols, pd.Index(values, name=variable))


def run_file(path, db):
    """Solves the problems of a problem file (made by briskel or by hand) as corvane runs
    them, one row per problem or sweep, indexed by (problem, sweep) from 1 as corvane's
    result table numbers them, with the columns of solve_table. An error that ends
    corvane's run (1 to 7) is the last row.
    """
    with open(path, "rb") as f:
        text = f.read()
    cols = _corvane._problem_file_columns(db, text)
    index = pd.MultiIndex.from_arrays([cols["problem"] + 1, cols["sweep"]], names=["problem", "sweep"])
    return _frame(cols, index)


def _imported(result, keep_going):
    """The waters of an import; what was refused raises a ProblemError (error number 0)
    naming each sample or block with its reasons, or, with keep_going, is a warning."""
    waters, refused, errors, _, notes = result
    for note in notes:
        warnings.warn(note)
    if errors:
        raise ProblemError(0, "\n".join(errors))
    if refused:
        lines = ["%d of %d cannot be imported:" % (len(refused), len(refused) + len(waters))]
        for source, title, reasons in refused:
            lines.append(source + (" (%s)" % title if title and title not in source else "") + ":")
            lines.extend("    " + r for r in reasons)
        if not keep_going:
            raise ProblemError(0, "\n".join(lines))
        warnings.warn("\n".join(lines))
    return waters


def read_table(path, db=None, keep_going=False, units=None, charge_balance=False, solids=(),
               all_solids=False, report="full", pe=None, ignore=()):
    """The samples of a laboratory table (CSV; one row per sample, the unit in each heading
    as in "Ca (mg/L)" or "NO3 (mg/L as N)") as Waters in mol/kg, as corimport makes them
    (README, "Bring your waters"): `units` for the columns that name none, the pH from the
    charge balance, solids that may precipitate, the report level, a pe for the samples
    without one, columns to ignore. A value below detection or without a number leaves the
    analyte out of that sample, which its title2 says. A sample that cannot be imported
    raises a ProblemError naming it (with keep_going, a warning, and the others come back).
    """
    db = db if db is not None else _default_database()
    return _imported(_corvane._read_table(db, os.fspath(path), units, bool(charge_balance), list(solids),
                                          bool(all_solids), report, pe, list(ignore)), keep_going)


def from_phreeqc(text, db=None, keep_going=False, charge_balance=False, solids=(), all_solids=False,
                 report="full", pe=None):
    """The SOLUTION and SOLUTION_SPREAD blocks of an input deck of the peer program (its
    text) as Waters in mol/kg, with the EQUILIBRIUM_PHASES that react them, as corimport
    makes them. What the model cannot express raises a ProblemError naming each block with
    its reasons (with keep_going, a warning, and the others come back).
    """
    db = db if db is not None else _default_database()
    return _imported(_corvane._from_phreeqc(db, text, bool(charge_balance), list(solids), bool(all_solids),
                                            report, pe), keep_going)
