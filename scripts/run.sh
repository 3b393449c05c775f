#!/usr/bin/env bash
# Builds the server and runs it in the instance folder instance/ on the embedded default
# database: boot file, credentials file and database (with the demo data) are created there
# on the first run.
# PORT chooses the port (default 8080).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
instance="${RADOD_INSTANCE_DIR:-$root/instance}"
"$root/scripts/make_instance.sh" "$instance" "${PORT:-8080}"
cd "$instance"
# A new database gets its administrator ADMIN with a fresh password, shown once here, and
# the demo data set (users POSLOVALNICA, CENTRALA, VAREDUZUR with password Demo.2026).
if [ ! -f kiv.db ] && [ ! -f dbalias.ini ]; then
  export RADOD_ADMIN_PASSWORD="${RADOD_ADMIN_PASSWORD:-$(head -c 12 /dev/urandom | base64 | tr -d '/+=')}"
  export RADOD_DEMO="${RADOD_DEMO:-D}"
  echo "New database: user ADMIN, initial password $RADOD_ADMIN_PASSWORD (to be changed at the first login)"
fi
exec ./radod
