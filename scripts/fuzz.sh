#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined-behaviour
# sanitizers) in their own build folder and runs each for a while.
#   scripts/fuzz.sh [SECONDS [TARGET...]]   default: 20 seconds, every target
#   QUORVIN_FUZZ_PARALLEL=N runs N targets at once
#   QUORVIN_FUZZ_WORKERS=N runs each target in N worker processes (libFuzzer's
#   -jobs), sharing its corpus; the runs counted are those of all workers
#   QUORVIN_FUZZ_CORES=N runs the targets in two rounds over N cores instead:
#   the parsers at once, then the rest at once, the cores of a round shared
#   out among its targets as worker processes
# The corpus each target grows is kept in build-fuzz/corpus/TARGET, so later
# runs start where earlier ones stopped. An input that crashes a target or
# breaks one of its checks is written to build-fuzz/findings/ and the script
# fails; rerun it with: build-fuzz/fuzz/TARGET FILE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${1:-20}"
shift || true
# The parsers: any bytes read as a district file and as a change file. The
# others check what is built on them (the writer, the diff, the typed check)
# and the rules and writers on their own; slowest first, so that with cores
# left over they get one worker more.
parser_targets=(district_reader_fuzzer change_file_fuzzer)
other_targets=(district_diff_fuzzer round_trip_fuzzer similar_clusters_fuzzer
  typed_variation_fuzzer sarif_writer_fuzzer json_writer_fuzzer variation_rules_fuzzer)
all_targets=("${parser_targets[@]}" "${other_targets[@]}")
if [ "$#" -gt 0 ]; then targets=("$@"); else targets=("${all_targets[@]}"); fi

fuzz_build="${QUORVIN_FUZZ_BUILD_DIR:-$QUORVIN_ROOT/build-fuzz}"
jobs="${QUORVIN_JOBS:-$(nproc)}"

quorvin_install_packages
CC=clang CXX=clang++ cmake -S "$QUORVIN_ROOT" -B "$fuzz_build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVIN_FUZZ=ON -DQUORVIN_WITH_UI=OFF \
  -DQUORVIN_WITH_BENCH=OFF >/dev/null
cmake --build "$fuzz_build" --target quorvin_fuzz_targets --parallel "$jobs"

# Seeds from the repository: the committed ones and the examples. The reader's
# targets take a first byte that counts the repair answers before the file;
# each file is given once with none and once with one answer of each kind.
# Each run its own, so that two runs may share the build folder.
seeds="$fuzz_build/seeds.$$"
trap 'rm -rf "$seeds"' EXIT
mkdir -p "$seeds/district" "$seeds/change_file" "$seeds/variation"
for file in "$QUORVIN_ROOT"/fuzz/seeds/district/* "$QUORVIN_ROOT"/examples/*.txt; do
  name="$(basename "$file")"
  { printf '\000'; cat "$file"; } >"$seeds/district/none-$name"
  { printf '\005\000\001\002\003\004'; cat "$file"; } >"$seeds/district/each-$name"
done
cp "$QUORVIN_ROOT"/fuzz/seeds/change_file/* "$QUORVIN_ROOT"/examples/changes* "$seeds/change_file/"
cp "$QUORVIN_ROOT"/fuzz/seeds/variation/* "$seeds/variation/"
cp "$QUORVIN_ROOT"/examples/qv_lower.txt "$seeds/variation/"

seeds_of() {
  case "$1" in
    district_reader_fuzzer | round_trip_fuzzer | district_diff_fuzzer) echo district ;;
    change_file_fuzzer) echo change_file ;;
    *) echo variation ;;
  esac
}
dict_of() {
  case "$1" in
    change_file_fuzzer) echo "$QUORVIN_ROOT/fuzz/change_file.dict" ;;
    *) echo "$QUORVIN_ROOT/fuzz/district.dict" ;;
  esac
}

# The longest input tried. A file for the line readers is a few lines or one
# long line: they branch on no length below a borrowed text's 32 KB and cut a
# file in pieces only from 512 KB on (the unit tests read lines of 50 MB), so
# 4 KB (dozens of lines, or a line of hundreds of variations) reaches all a
# longer input would, where every byte more costs time.
max_len_of() {
  case "$1" in
    district_reader_fuzzer | round_trip_fuzzer | district_diff_fuzzer | change_file_fuzzer)
      echo 4096
      ;;
    *) echo 16384 ;;
  esac
}

findings="$fuzz_build/findings"
mkdir -p "$findings"
status="$fuzz_build/status.$$"
mkdir -p "$status"
trap 'rm -rf "$seeds" "$status"' EXIT

# Runs one target in the given number of worker processes. With more than one,
# each is a whole fuzzer of its own (libFuzzer's -jobs) that takes up what the
# others add to the corpus; a finding of any fails the target.
run_target() {
  local target="$1"
  local workers="$2"
  local corpus="$fuzz_build/corpus/$target"
  local log="$fuzz_build/$target.log"
  local jobs_dir="$fuzz_build/jobs/$target"
  mkdir -p "$corpus"
  rm -rf "$jobs_dir"
  mkdir -p "$jobs_dir"
  local jobs_option=()
  if [ "$workers" -gt 1 ]; then jobs_option=(-jobs="$workers" -workers="$workers"); fi
  # Each worker writes its log (fuzz-N.log) where it runs.
  if (cd "$jobs_dir" && "$fuzz_build/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len="$(max_len_of "$target")" -print_final_stats=1 \
    -dict="$(dict_of "$target")" "${jobs_option[@]}" -artifact_prefix="$findings/$target-" \
    "$corpus" "$seeds/$(seeds_of "$target")") >"$log" 2>&1; then
    {
      echo "fuzzed $target for $seconds s in $workers process(es) (log: $log)"
      # With workers, the log holds copies of theirs: count each once.
      local logs=("$log")
      if [ "$workers" -gt 1 ]; then logs=("$jobs_dir"/fuzz-*.log); fi
      local runs
      runs="$(cat "${logs[@]}" | sed -n 's/^stat::number_of_executed_units: //p' |
        awk '{ n += $1 } END { print n + 0 }')"
      echo "  runs: $runs"
      grep -h -E '^#[0-9]+.*DONE' "${logs[@]}" | sed 's/^/  /' || true
    } >"$status/$target.ok"
  else
    {
      echo "  $target FOUND A FAULT:"
      cat "$log" "$jobs_dir"/fuzz-*.log 2>/dev/null |
        grep -E 'ERROR|property failed|runtime error|SUMMARY|Test unit written' | head -10 |
        sed 's/^/    /' || true
    } >"$status/$target.failed"
  fi
}

# What a run of a target costs, about, against the others of its round: a
# district file's run takes twice a change file's, so a round of the two
# parsers gives the district reader two thirds of the cores.
weight_of() {
  case "$1" in
    district_reader_fuzzer) echo 2 ;;
    *) echo 1 ;;
  esac
}

# Runs the targets given, parallel at once, each in workers processes; with
# cores given, every target at once, the cores shared out by weight (those
# left over one each to the first) and at least one worker each.
run_round() {
  local parallel="$1"
  local workers="$2"
  local cores="$3"
  shift 3
  [ "$#" -gt 0 ] || return 0
  local target
  local shares=()
  if [ "$cores" -gt 0 ]; then
    parallel="$#"
    local total=0
    for target in "$@"; do total=$((total + $(weight_of "$target"))); done
    local given=0
    for target in "$@"; do
      shares+=($((cores * $(weight_of "$target") / total)))
      given=$((given + shares[-1]))
    done
    local k
    for ((k = 0; given < cores; k = (k + 1) % $#, given++)); do shares[k]=$((shares[k] + 1)); done
  fi
  local k=0
  for target in "$@"; do
    local w="$workers"
    if [ "$cores" -gt 0 ]; then
      w="${shares[k]}"
      [ "$w" -ge 1 ] || w=1
    fi
    k=$((k + 1))
    echo "fuzzing $target for $seconds s in $w process(es)"
    if [ "$parallel" -gt 1 ]; then
      while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
      run_target "$target" "$w" &
    else
      run_target "$target" "$w"
    fi
  done
  wait
}

cores="${QUORVIN_FUZZ_CORES:-0}"
if [ "$cores" -gt 0 ]; then
  # The parsers' round first, then the rest's.
  first=()
  second=()
  for target in "${targets[@]}"; do
    case " ${parser_targets[*]} " in
      *" $target "*) first+=("$target") ;;
      *) second+=("$target") ;;
    esac
  done
  run_round 1 1 "$cores" "${first[@]}"
  run_round 1 1 "$cores" "${second[@]}"
else
  # QUORVIN_FUZZ_PARALLEL targets at once (default one after another).
  run_round "${QUORVIN_FUZZ_PARALLEL:-1}" "${QUORVIN_FUZZ_WORKERS:-1}" 0 "${targets[@]}"
fi

failed=()
for target in "${targets[@]}"; do
  if [ -f "$status/$target.failed" ]; then
    cat "$status/$target.failed"
    failed+=("$target")
  else
    cat "$status/$target.ok"
  fi
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $findings)" >&2
  exit 1
fi
echo "fuzzing: no fault found"
