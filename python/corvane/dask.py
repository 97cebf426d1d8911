"""Tables of samples solved on a Dask cluster (or Dask's local schedulers):

    import dask.dataframe as dd
    import corvane.dask
    samples = dd.read_csv("lab/*.csv")
    table = corvane.dask.solve_table(samples, "/shared/corvane/db", units="mg/l")
    table.to_parquet("results/")

Each partition is solved by corvane.solve_table in the worker that holds it; each worker
process reads the database once and keeps it. The columns are those of
corvane.solve_table for the same columns and settings, in the same order for every
partition, so that the result is the table one process would give.
"""
import os

import dask
import pandas as pd

import corvane


def _database(folder):
    return corvane._default_database() if folder is None else corvane.database_at(folder)


def _solve_partition(part, folder, settings, labels, columns):
    """A partition solved, its columns of numbers those of the whole table (a column that
    holds text in this partition only is an error here, not a column left out)."""
    if labels is not None:
        part = part.astype({label: "float64" for label in labels})
    out = corvane.solve_table(part, _database(folder), **settings)
    if columns is not None and list(out.columns) != columns:
        raise ValueError("a partition gives other columns than the first water of the table: %s more, %s fewer; "
                         "corvane.dask.solve_table cannot make one table of them"
                         % ([c for c in out.columns if c not in columns][:10],
                            [c for c in columns if c not in out.columns][:10]))
    return out


def solve_table(ddf, db=None, units="mol/kg", threads=1, alkalinity_units=None, **water):
    """corvane.solve_table mapped over the partitions of a Dask DataFrame: a Dask DataFrame
    of one row per sample with the same index and divisions.

    db: a Database (its folder), a folder, or None for the database that Database() finds
    on each worker; the folder must be there on every worker. threads: the library's
    threads per partition (1: the cluster's worker threads solve partitions side by side;
    give the workers one thread each and more here to use the library's pool instead).
    The other arguments are those of corvane.solve_table.
    """
    if isinstance(db, corvane.Database):
        folder = db.folder
    else:
        folder = None if db is None else os.fspath(db)
    settings = dict(water, units=units, threads=threads, alkalinity_units=alkalinity_units)
    # The columns, from the first water of an empty partition, found where the partitions
    # are solved.
    labels, _ = corvane._table_columns(ddf._meta)
    meta = dask.delayed(_solve_partition)(ddf._meta, folder, settings, None, None).compute()
    if not isinstance(meta, pd.DataFrame):
        raise TypeError("the columns of the table could not be found")
    return ddf.map_partitions(_solve_partition, folder, settings, labels, list(meta.columns), meta=meta,
                              align_dataframes=False)
