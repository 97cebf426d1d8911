#!/usr/bin/env bash
# Builds the suite and runs corvane on the river-water example (examples/RIVER.DAT) with
# the shipped database, in a fresh working directory ./run. CORIN.DAT is present there,
# so corvane asks no question; its report is ./run/COROUT.OUT.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" -j"$(nproc)" >/dev/null
run="$here/run"
rm -rf "$run" && mkdir -p "$run"
for f in THERMO.UNF TYPE6.UNF COMP.DBS COMPLIG.DBS ALK.DBS ANALYT.DBS ERROR.DBS; do
  cp "$here/build/db/$f" "$run/"
done
cp "$here/examples/RIVER.DAT" "$run/CORIN.DAT"
(cd "$run" && "$here/build/model/driver/corvane" </dev/null >/dev/null)
echo "corvane ran examples/RIVER.DAT; the report is $run/COROUT.OUT:"
tr -d '\r' <"$run/COROUT.OUT" | grep -E 'EQUILIBRIUM (IONIC|pH)|Calcite|Gypsum'
