#!/usr/bin/env bash
# The checker's figures and their targets, measured in one run on generated
# files, medians of three runs each, at 1 core, 2 cores and every core (pinned
# with taskset; the checker's thread count follows the affinity mask):
#   --no-cross against wc -l and against the floor (bench/tools/floor.cpp: map
#   the file, split at "|", upper-case and hash each variation, sort);
#   the full check against LC_ALL=C sort -f | uniq -di over its variations and
#   against the floor;
#   the full check's peak memory against the file's size, and the peak on a
#   file of 1,000,000 blank lines;
#   the full check's time per variation on 1,000,000 districts against 25,000,
#   on 2 cores;
# --similar's time against the full check's, and its peak memory; the same
# on a file of 16,000 districts with "Smith" and 16,000 with "Smitha" (256
# million pairs, one cluster), with its notes' bytes per variation; and
# "quorvin-check -" reading the large file through a pipe against the file
# by name.
# Usage: bench/compare.sh   (after ./test.sh or a build in build/)
#   QUORVIN_COMPARE_QUICK=1 leaves out the 1,000,000-district file.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUORVIN_BUILD_DIR:-$root/build}"
tool="$build/bench/quorvin-bench-tool"
floor="$build/bench/quorvin-floor"
check="$build/cli/quorvin-check"
for program in "$tool" "$floor" "$check"; do
  [ -x "$program" ] || { echo "compare.sh: build first ($program is missing)" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
seed=20240601
"$tool" generate 250000 "$seed" "$work/large.txt"
"$tool" generate 25000 "$seed" "$work/small.txt"
"$tool" words "$work/words.txt"
"$tool" variations "$work/large.txt" "$work/large-variations.txt"
"$tool" blank 1000000 "$work/blank.txt"

all=$(nproc)
last=$((all - 1))
cores_list() {  # the CPU list of N cores
  case "$1" in
    1) echo 0 ;;
    2) echo 0,1 ;;
    *) echo "0-$last" ;;
  esac
}
measure() { local cpus="$1"; shift; taskset -c "$cpus" "$tool" measure 3 "$@"; }

bytes=$(stat -c %s "$work/large.txt")
large_n=$(wc -l < "$work/large-variations.txt")
awk -v b="$bytes" -v n="$large_n" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" \
  'BEGIN { printf "File: 250,000 districts, %.1f MB, %d variations; load average %s\n\n", b / 1e6, n, load }'
printf "%-6s %8s %8s %8s %8s %8s | %-20s %-20s %-18s %-18s\n" cores "wc -l" sort floor no-cross full \
  "no-cross/wc (<=30)" "full/sort (<1)" "full/floor (<=6)" "no-cross/floor (<=3)"

for cores in 1 2 "$all"; do
  cpus=$(cores_list "$cores")
  read -r wc_s _ < <(measure "$cpus" wc -l "$work/large.txt")
  read -r sort_s _ < <(measure "$cpus" sh -c "LC_ALL=C sort -f '$work/large-variations.txt' | LC_ALL=C uniq -di")
  read -r floor_s _ < <(measure "$cpus" "$floor" "$work/large.txt")
  read -r nocross_s _ < <(measure "$cpus" "$check" --words "$work/words.txt" --no-cross "$work/large.txt")
  read -r full_s full_kib < <(measure "$cpus" "$check" --words "$work/words.txt" "$work/large.txt")
  awk -v c="$cores" -v wc="$wc_s" -v srt="$sort_s" -v fl="$floor_s" -v nc="$nocross_s" -v full="$full_s" '
  function v(ok) { return ok ? "met" : "MISSED" }
  BEGIN {
    a = nc / wc; b = full / srt; d = full / fl; e = nc / fl
    printf "%-6s %8.3f %8.3f %8.3f %8.3f %8.3f | %6.1f %-13s %6.2f %-13s %6.1f %-11s %6.1f %s\n", c, wc, srt, fl, nc, full, \
      a, (c == 2 ? v(a <= 30) : ""), b, (c == 2 ? v(b < 1) : ""), d, (c == 1 ? v(d <= 6) : ""), e, (c == 1 ? v(e <= 3) : "")
  }'
  [ "$cores" = "$all" ] && all_full_kib=$full_kib && all_full_s=$full_s
done
echo "(the verdicts stand at the core counts their targets name: 2 cores for wc and sort, 1 core for the floor)"
echo

read -r similar_s similar_kib < <(measure "0-$last" "$check" --words "$work/words.txt" --similar "$work/large.txt")
read -r _ blank_kib < <(measure "0-$last" "$check" --words "$work/words.txt" "$work/blank.txt")
"$tool" variations "$work/small.txt" "$work/small-variations.txt"
small_n=$(wc -l < "$work/small-variations.txt")
read -r small_s _ < <(measure 0,1 "$check" --words "$work/words.txt" "$work/small.txt")
if [ -z "${QUORVIN_COMPARE_QUICK:-}" ]; then
  "$tool" generate 1000000 "$seed" "$work/huge.txt"
  "$tool" variations "$work/huge.txt" "$work/huge-variations.txt"
  huge_n=$(wc -l < "$work/huge-variations.txt")
  read -r huge_s _ < <(measure 0,1 "$check" --words "$work/words.txt" "$work/huge.txt")
  rm -f "$work/huge.txt" "$work/huge-variations.txt"
else
  huge_n=0 huge_s=0
fi

# Near-duplicates at their worst, and the large file through a pipe.
"$tool" twins 16000 "$work/twins.txt"
twins_bytes=$(stat -c %s "$work/twins.txt")
read -r twins_full_s twins_full_kib < <(measure "0-$last" "$check" --words "$work/words.txt" "$work/twins.txt")
read -r twins_sim_s twins_sim_kib < <(measure "0-$last" "$check" --words "$work/words.txt" --similar "$work/twins.txt")
twins_note_bytes=$("$check" --words "$work/words.txt" --similar "$work/twins.txt" | grep ": note: " | wc -c)
read -r named_s _ < <(measure "0-$last" sh -c "'$check' --words '$work/words.txt' '$work/large.txt'")
read -r piped_s _ < <(measure "0-$last" sh -c "cat '$work/large.txt' | '$check' --words '$work/words.txt' -")

awk -v tf="$twins_full_s" -v tfk="$twins_full_kib" -v ts="$twins_sim_s" -v tsk="$twins_sim_kib" \
    -v tb="$twins_bytes" -v tn="$twins_note_bytes" -v named="$named_s" -v piped="$piped_s" '
function verdict(ok) { return ok ? "met" : "MISSED" }
BEGIN {
  printf "%-56s %10s %10s  %s\n", "two spellings, 32,000 districts (every core)", "measured", "target", ""
  r = ts / tf;                 printf "%-56s %10.2f %10s  %s\n", "--similar / full check", r, "<= 3", verdict(r <= 3)
  r = tsk / tfk;               printf "%-56s %10.2f %10s  %s\n", "--similar peak memory / full check peak", r, "<= 4", verdict(r <= 4)
  r = tsk * 1024 / tb;         printf "%-56s %10.2f %10s  %s\n", "--similar peak memory / file size", r, "", ""
  r = tn / 32000;              printf "%-56s %10.1f %10s  %s\n", "note bytes per variation", r, "<= 100", verdict(r <= 100)
  r = piped / named;           printf "%-56s %10.2f %10s  %s\n", "large file through a pipe / by name", r, "<= 1.2", verdict(r <= 1.2)
}'
echo

awk -v full="$all_full_s" -v fkib="$all_full_kib" -v sim="$similar_s" -v skib="$similar_kib" \
    -v bkib="$blank_kib" -v bytes="$bytes" -v small="$small_s" -v sn="$small_n" -v huge="$huge_s" -v hn="$huge_n" '
function verdict(ok) { return ok ? "met" : "MISSED" }
BEGIN {
  printf "%-56s %10s %10s  %s\n", "figure (every core unless named)", "measured", "target", ""
  r3 = fkib * 1024 / bytes;     printf "%-56s %10.2f %10s  %s\n", "full check peak memory / file size", r3, "<= 3.5", verdict(r3 <= 3.5)
  mb = bkib * 1024 / 1e6;       printf "%-56s %10.1f %10s  %s\n", "peak memory on 1,000,000 blank lines (MB)", mb, "< 64", verdict(mb < 64)
  if (hn > 0) {
    r4 = (huge / hn) / (small / sn)
    printf "%-56s %10.2f %10s  %s\n", "time per variation, 1,000,000 / 25,000 districts, 2 cores", r4, "<= 1.3", verdict(r4 <= 1.3)
  }
  r5 = sim / full;              printf "%-56s %10.2f %10s  %s\n", "--similar / full check", r5, "<= 3", verdict(r5 <= 3)
  r6 = skib * 1024 / bytes;     printf "%-56s %10.2f %10s  %s\n", "--similar peak memory / file size", r6, "<= 4", verdict(r6 <= 4)
}'
