#!/usr/bin/env bash
# Prepares an instance folder: a link to the built server, its boot file and its
# credentials file (a random password: the embedded database needs one to be present,
# it does not check it). Existing files are kept.
# Usage: make_instance.sh FOLDER PORT
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${RADOD_BUILD_DIR:-$root/build}"
instance="$1"
port="$2"
mkdir -p "$instance"
ln -sfn "$build/radod" "$instance/radod"
if [ ! -f "$instance/radod.boot" ]; then
  cat >"$instance/radod.boot" <<BOOT
[RADOD]
ASPORT=$port
SIDTO=10
MINCON=1
MAXCON=5
DEBUGLOG=D
DEBUGLOGC=D
BOOT
fi
if [ ! -f "$instance/KIV.INI" ]; then
  head -c 18 /dev/urandom | base64 | "$build/radod-kiv-ini" "$instance" radod
fi
