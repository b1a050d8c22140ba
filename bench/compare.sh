#!/usr/bin/env bash
# The checker's four figures and their targets, measured in one run on
# generated files (medians of three runs each):
#   1. quorvin-check --no-cross against wc -l on the same file;
#   2. the full check against LC_ALL=C sort -f | uniq -di over its variations;
#   3. the full check's peak memory against the file's size, and the peak on
#      a file of 1,000,000 blank lines;
#   4. the full check's time per variation on 250,000 districts against 2,500;
# and --similar's time against the full check's, and its peak memory.
# Usage: bench/compare.sh   (after ./test.sh or a build in build/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUORVIN_BUILD_DIR:-$root/build}"
tool="$build/bench/quorvin-bench-tool"
check="$build/cli/quorvin-check"
for program in "$tool" "$check"; do
  [ -x "$program" ] || { echo "compare.sh: build first ($program is missing)" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
seed=20240601
"$tool" generate 250000 "$seed" "$work/large.txt"
"$tool" generate 2500 "$seed" "$work/small.txt"
"$tool" words "$work/words.txt"
"$tool" variations "$work/large.txt" "$work/large-variations.txt"
"$tool" variations "$work/small.txt" "$work/small-variations.txt"
"$tool" blank 1000000 "$work/blank.txt"

measure() { "$tool" measure 3 "$@"; }
read -r wc_s _ < <(measure wc -l "$work/large.txt")
read -r sort_s _ < <(measure sh -c "LC_ALL=C sort -f '$work/large-variations.txt' | LC_ALL=C uniq -di")
read -r nocross_s _ < <(measure "$check" --words "$work/words.txt" --no-cross "$work/large.txt")
read -r full_s full_kib < <(measure "$check" --words "$work/words.txt" "$work/large.txt")
read -r similar_s similar_kib < <(measure "$check" --words "$work/words.txt" --similar "$work/large.txt")
read -r small_s _ < <(measure "$check" --words "$work/words.txt" "$work/small.txt")
read -r _ blank_kib < <(measure "$check" --words "$work/words.txt" "$work/blank.txt")

bytes=$(stat -c %s "$work/large.txt")
large_n=$(wc -l < "$work/large-variations.txt")
small_n=$(wc -l < "$work/small-variations.txt")

awk -v wc="$wc_s" -v srt="$sort_s" -v nc="$nocross_s" -v full="$full_s" -v fkib="$full_kib" \
    -v sim="$similar_s" -v skib="$similar_kib" \
    -v small="$small_s" -v bkib="$blank_kib" -v bytes="$bytes" -v ln="$large_n" -v sn="$small_n" '
function verdict(ok) { return ok ? "met" : "MISSED" }
BEGIN {
  printf "File: 250,000 districts, %.1f MB, %d variations (2,500 districts: %d)\n", bytes / 1e6, ln, sn
  printf "wc -l %.3f s, sort -f | uniq -di %.3f s, --no-cross %.3f s, full check %.3f s (2,500: %.3f s)\n\n", wc, srt, nc, full, small
  printf "%-52s %10s %10s  %s\n", "figure", "measured", "target", ""
  r1 = nc / wc;                 printf "%-52s %10.1f %10s  %s\n", "--no-cross / wc -l", r1, "<= 30", verdict(r1 <= 30)
  r2 = full / srt;              printf "%-52s %10.2f %10s  %s\n", "full check / sort pipeline", r2, "< 1", verdict(r2 < 1)
  r3 = fkib * 1024 / bytes;     printf "%-52s %10.2f %10s  %s\n", "full check peak memory / file size", r3, "<= 4", verdict(r3 <= 4)
  mb = bkib * 1024 / 1e6;       printf "%-52s %10.1f %10s  %s\n", "peak memory on 1,000,000 blank lines (MB)", mb, "< 64", verdict(mb < 64)
  r4 = (full / ln) / (small / sn); printf "%-52s %10.2f %10s  %s\n", "time per variation, 250,000 / 2,500 districts", r4, "<= 1.3", verdict(r4 <= 1.3)
  printf "\n--similar %.3f s, peak %.1f MB\n", sim, skib * 1024 / 1e6
  r5 = sim / full;              printf "%-52s %10.2f %10s  %s\n", "--similar / full check", r5, "<= 3", verdict(r5 <= 3)
  r6 = skib * 1024 / bytes;     printf "%-52s %10.2f %10s  %s\n", "--similar peak memory / file size", r6, "<= 4", verdict(r6 <= 4)
}'
