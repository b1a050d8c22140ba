#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in its
# own build folder (build-asan/) and runs the whole test suite, core and
# windows, under them; then the core and the checker with ThreadSanitizer in
# build-tsan/ (no windows: the Qt libraries are not built for it). Any report
# (a bad access, a leak, undefined behaviour, a data race) fails the test
# that made it.
#   scripts/sanitized_tests.sh [CTEST ARGS]   e.g. -R FileIo
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

asan_build="${QUORVIN_ASAN_BUILD_DIR:-$QUORVIN_ROOT/build-asan}"
tsan_build="${QUORVIN_TSAN_BUILD_DIR:-$QUORVIN_ROOT/build-tsan}"
jobs="${QUORVIN_JOBS:-$(nproc)}"

quorvin_install_packages
cmake -S "$QUORVIN_ROOT" -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVIN_SANITIZE=ON -DQUORVIN_WITH_BENCH=OFF >/dev/null
cmake --build "$asan_build" --parallel "$jobs"

# The checker ends with its own line when a mapped file is cut short under it,
# and a test holds it to that: the bus error is left to the program's handler
# (under ThreadSanitizer too, below).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:handle_sigbus=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The sanitizers make every test slower; the timeout leaves room for that.
ctest --test-dir "$asan_build" --output-on-failure --parallel "$jobs" --timeout 900 "$@"

cmake -S "$QUORVIN_ROOT" -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVIN_SANITIZE=thread -DQUORVIN_WITH_UI=OFF -DQUORVIN_WITH_BENCH=OFF >/dev/null
cmake --build "$tsan_build" --parallel "$jobs"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:handle_sigbus=0}"
ctest --test-dir "$tsan_build" --output-on-failure --parallel "$jobs" --timeout 900 "$@"
