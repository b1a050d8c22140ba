#!/usr/bin/env bash
# What ./run.sh and ./test.sh share: the packages the project needs, the
# install step, and the configure and build.
set -euo pipefail

QUORVIN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUORVIN_BUILD_DIR="${QUORVIN_BUILD_DIR:-$QUORVIN_ROOT/build}"

QUORVIN_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins libgl1-mesa-dev libxkbcommon-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra
  clang libclang-rt-14-dev  # fuzzing with libFuzzer and the sanitizers
  librsvg2-bin dpkg-dev file desktop-file-utils appstream man-db  # icon, package, install checks
  lintian xvfb x11-utils  # the package's checks, the window's class on a real X server
  nlohmann-json3-dev  # the checker's JSON output
)

quorvin_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the Debian packages that are not there yet; nothing when all are.
quorvin_install_packages() {
  local missing=()
  local pkg
  for pkg in "${QUORVIN_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ "${#missing[@]}" -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  quorvin_sudo apt-get update -qq
  quorvin_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

# QUORVIN_JOBS sets how many compilers and tests run at once (every core when unset).
quorvin_configure_and_build() {
  cmake -S "$QUORVIN_ROOT" -B "$QUORVIN_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$QUORVIN_BUILD_DIR" --parallel "${QUORVIN_JOBS:-$(nproc)}"
}
