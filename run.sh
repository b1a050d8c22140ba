#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor.
#   ./run.sh          start the editor
#   ./run.sh FILE     start it with FILE open
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display to show the editor on (DISPLAY and WAYLAND_DISPLAY are not set); run it in a desktop session, or ./test.sh to build and test without one." >&2
  exit 1
fi

quorvin_install_packages
if [ ! -x "$QUORVIN_BUILD_DIR/app/quorvin-editor" ]; then
  echo "run.sh: the first build, into $QUORVIN_BUILD_DIR; it takes a few minutes (the progress is below)"
else
  echo "run.sh: building what changed, into $QUORVIN_BUILD_DIR"
fi
quorvin_configure_and_build
echo "run.sh: starting the editor: $QUORVIN_BUILD_DIR/app/quorvin-editor${*:+ $*}"
exec "$QUORVIN_BUILD_DIR/app/quorvin-editor" "$@"
