#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined-behaviour
# sanitizers) in their own build folder and runs each for a while.
#   scripts/fuzz.sh [SECONDS [TARGET...]]   default: 20 seconds, every target
#   QUORVIN_FUZZ_PARALLEL=N runs N targets at once
#   QUORVIN_FUZZ_WORKERS=N runs each target in N worker processes (libFuzzer's
#   fork mode), sharing its corpus; the runs counted are those of all workers
# The corpus each target grows is kept in build-fuzz/corpus/TARGET, so later
# runs start where earlier ones stopped. An input that crashes a target or
# breaks one of its checks is written to build-fuzz/findings/ and the script
# fails; rerun it with: build-fuzz/fuzz/TARGET FILE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${1:-20}"
shift || true
all_targets=(district_reader_fuzzer change_file_fuzzer variation_rules_fuzzer round_trip_fuzzer
  district_diff_fuzzer typed_variation_fuzzer json_writer_fuzzer similar_clusters_fuzzer
  sarif_writer_fuzzer)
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

findings="$fuzz_build/findings"
mkdir -p "$findings"
# QUORVIN_FUZZ_PARALLEL targets run at once (default one after another).
parallel="${QUORVIN_FUZZ_PARALLEL:-1}"
status="$fuzz_build/status.$$"
mkdir -p "$status"
trap 'rm -rf "$seeds" "$status"' EXIT

workers="${QUORVIN_FUZZ_WORKERS:-1}"
fork_option=()
if [ "$workers" -gt 1 ]; then fork_option=(-fork="$workers"); fi

run_target() {
  local target="$1"
  local corpus="$fuzz_build/corpus/$target"
  mkdir -p "$corpus"
  local log="$fuzz_build/$target.log"
  # A finding stops the run at once, with the input kept; in fork mode too.
  if "$fuzz_build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=16384 -print_final_stats=1 -dict="$(dict_of "$target")" "${fork_option[@]}" \
    -artifact_prefix="$findings/$target-" "$corpus" "$seeds/$(seeds_of "$target")" \
    >"$log" 2>&1; then
    {
      echo "fuzzed $target for $seconds s in $workers process(es) (log: $log)"
      if [ "$workers" -gt 1 ]; then
        # Fork mode's progress lines count the runs of every worker so far.
        grep -E '^#[0-9]+: cov' "$log" | tail -1 | sed 's/^/  /' || true
      else
        grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$log" | tail -2 | sed 's/^/  /' || true
      fi
    } >"$status/$target.ok"
  else
    {
      echo "  $target FOUND A FAULT:"
      grep -E 'ERROR|property failed|runtime error|SUMMARY|Test unit written' "$log" | head -10 |
        sed 's/^/    /' || true
    } >"$status/$target.failed"
  fi
}

for target in "${targets[@]}"; do
  echo "fuzzing $target for $seconds s"
  if [ "$parallel" -gt 1 ]; then
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
    run_target "$target" &
  else
    run_target "$target"
  fi
done
wait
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
