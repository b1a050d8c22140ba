#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in its
# own build folder (build-asan/) and runs the whole test suite, core and
# windows, under them. Any report (a bad access, a leak, undefined behaviour)
# fails the test that made it.
#   scripts/sanitized_tests.sh [CTEST ARGS]   e.g. -R FileIo
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

asan_build="${QUORVIN_ASAN_BUILD_DIR:-$QUORVIN_ROOT/build-asan}"
jobs="${QUORVIN_JOBS:-$(nproc)}"

quorvin_install_packages
cmake -S "$QUORVIN_ROOT" -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVIN_SANITIZE=ON -DQUORVIN_WITH_BENCH=OFF >/dev/null
cmake --build "$asan_build" --parallel "$jobs"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The sanitizers make every test slower; the timeout leaves room for that.
ctest --test-dir "$asan_build" --output-on-failure --parallel "$jobs" --timeout 900 "$@"
