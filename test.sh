#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh                 build and run all tests
#   ./test.sh --bench [ARGS]  build and run the benchmarks (ARGS go to Google Benchmark)
#   ./test.sh --screenshots   build and render every window to build/screenshots/
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

mode="${1:-test}"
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
  test)
    ctest --test-dir "$QUORVIN_BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 300
    ;;
  *)
    echo "usage: ./test.sh [--bench [ARGS] | --screenshots]" >&2
    exit 2
    ;;
esac
