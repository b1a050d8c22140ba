#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package
# build/quorvin_VERSION_ARCH.deb, which installs with
#   sudo apt install ./build/quorvin_*.deb
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

quorvin_install_packages
quorvin_configure_and_build
(cd "$QUORVIN_BUILD_DIR" && cpack -G DEB)
ls "$QUORVIN_BUILD_DIR"/quorvin_*.deb
