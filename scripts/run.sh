#!/usr/bin/env bash
# Builds the server and runs it in the instance folder instance/ on the embedded default
# database: boot file, credentials file and database are created there on first run.
# PORT chooses the port (default 8080).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
instance="${RADOD_INSTANCE_DIR:-$root/instance}"
"$root/scripts/make_instance.sh" "$instance" "${PORT:-8080}"
cd "$instance"
exec ./radod
