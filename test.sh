#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh                 build and run all tests, then the whole suite again under the
#                             sanitizers (build-asan/) and each fuzz target for 20 seconds
#                             (build-fuzz/; QUORVIN_FUZZ_SECONDS sets another time)
#   ./test.sh --quick         build and run all tests once, without sanitizers or fuzzing
#   ./test.sh --sanitized [CTEST ARGS]  only the suite under the sanitizers
#   ./test.sh --fuzz [SECONDS [TARGET...]]  only the fuzzing, every target or the ones named
#   ./test.sh --fuzz-long     every fuzz target for 10 minutes in worker processes over
#                             all cores: the two parsers at once, then the rest at once
#   ./test.sh --bench [ARGS]  build and run the benchmarks (ARGS go to Google Benchmark)
#   ./test.sh --screenshots   build and render every window to build/screenshots/
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

mode="${1:-test}"
case "$mode" in
  --sanitized)
    shift
    exec "$QUORVIN_ROOT/scripts/sanitized_tests.sh" "$@"
    ;;
  --fuzz)
    shift
    exec "$QUORVIN_ROOT/scripts/fuzz.sh" "$@"
    ;;
  --fuzz-long)
    # The two parsers at once, then the rest at once, the cores shared out
    # among each round's workers: two rounds of ten minutes.
    QUORVIN_FUZZ_CORES="${QUORVIN_FUZZ_CORES:-$(nproc)}" exec "$QUORVIN_ROOT/scripts/fuzz.sh" 600
    ;;
esac
quorvin_install_packages
quorvin_configure_and_build

case "$mode" in
  --bench)
    shift
    "$QUORVIN_BUILD_DIR/bench/quorvin-bench" "$@"
    ;;
  --screenshots)
    mkdir -p "$QUORVIN_BUILD_DIR/screenshots"
    QUORVIN_SCREENSHOTS=1 QT_QPA_PLATFORM=offscreen "$QUORVIN_BUILD_DIR/tests/ui/quorvin_ui_tests" --gtest_filter='Screenshots*'
    echo "Screenshots in $QUORVIN_BUILD_DIR/screenshots"
    ;;
  --quick)
    ctest --test-dir "$QUORVIN_BUILD_DIR" --output-on-failure --parallel "${QUORVIN_JOBS:-$(nproc)}" --timeout 300
    ;;
  test)
    ctest --test-dir "$QUORVIN_BUILD_DIR" --output-on-failure --parallel "${QUORVIN_JOBS:-$(nproc)}" --timeout 300
    # Every run also goes under the sanitizers and fuzzes each parser a little.
    "$QUORVIN_ROOT/scripts/sanitized_tests.sh"
    # The targets run four at once: each still gets its seconds.
    QUORVIN_FUZZ_PARALLEL="${QUORVIN_FUZZ_PARALLEL:-4}" \
      "$QUORVIN_ROOT/scripts/fuzz.sh" "${QUORVIN_FUZZ_SECONDS:-20}"
    ;;
  *)
    echo "usage: ./test.sh [--quick | --sanitized [CTEST ARGS] | --fuzz [SECONDS [TARGET...]] |" \
      "--fuzz-long |" \
      "--bench [ARGS] | --screenshots]" >&2
    exit 2
    ;;
esac
