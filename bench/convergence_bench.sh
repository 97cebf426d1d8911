#!/usr/bin/env bash
# The convergence batches, counted and timed for one build of corvane or two side by side:
#
#   bench/convergence_bench.sh CORVANE [OTHER_CORVANE]
#
# In a temporary folder it writes the batches of generated waters (3,000 each, the
# builder's default guesses refined and kept: the mixed kinds, the carbon given as
# alkalinity, the pH from the charge balance), the 1,000-water batch of corvane_bench (15
# components, fixed pH) and the all-solids batches of 1,000 waters at 10, 20 and 28
# components; it counts, for each build, the errors, the estimate lines below I = 4 and
# the iterations (bench/convergence_waters.py count), compares the reports of two builds
# problem by problem, counts the instructions of the all-solids batches (callgrind, when
# valgrind is installed) and times each batch with one thread (hyperfine, paired runs,
# when it is installed). The database is build/db unless DB is set.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
db=${DB:-$here/build/db}
[ $# -ge 1 ] || { echo "usage: $0 CORVANE [OTHER_CORVANE]" >&2; exit 2; }
builds=("$@")
tool="$here/bench/convergence_waters.py"
work=$(mktemp -d "${TMPDIR:-/tmp}/convergence_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 "$tool" write "$work/mixed" --samples 3000 --set all
mkdir -p "$work/batch"
"$here/build/bench/corvane_bench" --problems "$work/batch" --samples 1000
for n in 10 20 28; do python3 "$tool" solids "$work/solids" --components "$n" --db "$db"; done
batches=("$work/mixed/REFINED.DAT" "$work/mixed/PLAIN.DAT" "$work/batch/BATCH_1000_full.DAT"
         "$work/solids/SOLIDS_10.DAT" "$work/solids/SOLIDS_20.DAT" "$work/solids/SOLIDS_28.DAT"
         "$work/mixed/ALK_REFINED.DAT" "$work/mixed/ALK_PLAIN.DAT" "$work/mixed/CHARGE_REFINED.DAT"
         "$work/mixed/CHARGE_PLAIN.DAT")

for k in "${!builds[@]}"; do
  echo "== ${builds[$k]}"
  python3 "$tool" count "${builds[$k]}" "${batches[@]}" --db "$db"
  for b in "${batches[@]}"; do cp "${b%.DAT}.OUT" "${b%.DAT}.$k.OUT"; done
done

if [ ${#builds[@]} -eq 2 ]; then
  for b in "${batches[@]}"; do
    echo "== $(basename "$b"): first build against the second"
    python3 "$tool" compare "${b%.DAT}.0.OUT" "${b%.DAT}.1.OUT" | sed -n 1,3p  # all read: no broken pipe
  done
fi

if command -v valgrind >/dev/null; then
  for b in "${batches[@]:3:3}"; do  # the all-solids batches
    for c in "${builds[@]}"; do
      n=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$c" "$b" "$work/counted.OUT" --db "$db" \
            --quiet --threads 1 2>&1 | sed -n 's/.*Collected : //p')
      echo "== $(basename "$b"): $c: $n instructions"
    done
  done
fi

if command -v hyperfine >/dev/null; then
  for b in "${batches[@]}"; do
    cmds=()
    for c in "${builds[@]}"; do cmds+=("$c $b $work/timed.OUT --db $db --quiet --threads 1"); done
    hyperfine -N -i -w 2 -r 15 "${cmds[@]}"
  done
fi
