#!/usr/bin/env bash
# Builds the suite and runs it on the shipped database in a fresh working directory
# (./run): the database is packed with packdb, unpacked again with unpackdb (fixed-point
# fields), and the unpacked text is packed and unpacked once more, which must reproduce it.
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
(cd "$run/repack" && "$here/build/dbtools/packdb" && mkdir -p again && mv ./*.UNF again/)
(cd "$run/repack/again" && "$here/build/dbtools/unpackdb")
cmp "$run/unpack/THERMO.DBS" "$run/repack/again/THERMO.DBS"
cmp "$run/unpack/TYPE6.DBS" "$run/repack/again/TYPE6.DBS"
echo "Database packed and unpacked in $run: $(grep -c . "$run/unpack/THERMO.DBS") lines of THERMO.DBS, unpacked text reproduced."
