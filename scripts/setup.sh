#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing) and builds the project into
# build/ (or the folder given as $RADOD_BUILD_DIR). Extra arguments go to cmake.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${RADOD_BUILD_DIR:-$root/build}"

packages=(build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
          libboost-dev libpugixml-dev libsqlite3-dev libpq-dev postgresql
          libsodium-dev libssl-dev libsystemd-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
          python3 python3-zeep wrk)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi

cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build"
