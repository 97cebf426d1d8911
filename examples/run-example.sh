#!/usr/bin/env bash
# Builds the suite and runs it on the shipped database in a fresh working directory
# (./run): the database is packed with packdb, unpacked again with unpackdb, and the
# round trip is checked by packing the unpacked text once more.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" -j"$(nproc)" >/dev/null
run="$here/run"
rm -rf "$run" && mkdir -p "$run/pack" "$run/repack"
cp "$here/database/THERMO.DBS" "$here/database/TYPE6.DBS" "$run/pack/"
(cd "$run/pack" && "$here/build/dbtools/packdb")
mkdir -p "$run/unpack" && cp "$run/pack/"*.UNF "$run/unpack/"
(cd "$run/unpack" && "$here/build/dbtools/unpackdb")
cp "$run/unpack/"*.DBS "$run/repack/"
(cd "$run/repack" && "$here/build/dbtools/packdb")
cmp "$run/pack/THERMO.UNF" "$run/repack/THERMO.UNF"
cmp "$run/pack/TYPE6.UNF" "$run/repack/TYPE6.UNF"
echo "Database packed and unpacked in $run: $(grep -c . "$run/unpack/THERMO.DBS") lines of THERMO.DBS, round trip identical."
