"""A table of generated waters solved on a local Dask cluster of two worker processes is
the table one process gives, to the bit; each worker read the database once."""
import dask.dataframe as dd
import pandas as pd
import pytest
from distributed import Client, LocalCluster

import corvane
import corvane.dask
from conftest import DATABASE
from test_agreement import generated_samples


@pytest.fixture(scope="module")
def client():
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                      dashboard_address=None) as cluster, Client(cluster) as c:
        yield c


def test_the_cluster_gives_the_table_of_one_process(db, client):
    samples = generated_samples(db, 3000, 41, redox=True)
    settings = dict(units="mol/kg", alkalinity_units="eq/l", solids=["Calcite"], stop_on_imbalance=False)
    one = corvane.solve_table(samples, db, **settings)
    many = corvane.dask.solve_table(dd.from_pandas(samples, npartitions=8, sort=False), DATABASE, **settings).compute()
    pd.testing.assert_frame_equal(many, one)
    figures = [c for c in one.columns if c != "error_message"]
    assert many[figures].to_numpy().tobytes() == one[figures].to_numpy().tobytes()
    # Every worker took partitions, and read the database for them once.
    assert sorted(client.run(lambda: len(corvane._databases)).values()) == [1, 1]
