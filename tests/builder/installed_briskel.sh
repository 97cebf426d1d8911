#!/usr/bin/env bash
# installed_briskel.sh BUILD_DIR: the suite installed into a fresh prefix; briskel, run in a
# folder that holds no database, finds the installed one and, at the auxiliary-file prompt,
# the ferric oxide reactions HFODLM.ADS installed beside it; corvane runs what it wrote.
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
test -f "$tmp/prefix/share/corvane/HFODLM.ADS" || { echo "HFODLM.ADS is not installed"; exit 1; }
mkdir "$tmp/work"
cd "$tmp/work"
# Zinc on hydrous ferric oxide (diffuse layer, two site types), the reactions from the file.
printf '%s\n' ZN.DAT "" 12 1 5 "" 2 1 1 950 1e-6 500 1e-2 180 1e-2 0 3 7 "" 1 0.089 600 "" 1 1 5e-6 \
  2 1 2 1 2e-4 4 Y HFODLM.ADS "" R R X > answers
status=0
"$tmp/prefix/bin/briskel" < answers > screen || status=$?
[ "$status" -eq 0 ] || { echo "briskel: exit status $status"; tail -20 screen; exit 1; }
grep -q " reactions have been added from the file HFODLM.ADS" screen || { echo "HFODLM.ADS not read"; exit 1; }
for id in 8119500 8129500; do
  grep -q "^$id " ZN.DAT || { echo "ZN.DAT lacks reaction $id"; exit 1; }
done
"$tmp/prefix/bin/corvane" ZN.DAT --quiet || { echo "corvane: exit status $?"; exit 1; }
echo "installed briskel: database and HFODLM.ADS found from $tmp/work"
