#!/usr/bin/env bash
# Builds the project and runs the whole test suite: unit, database (SQLite and a private
# PostgreSQL server unless RADOD_TEST_PG names one) and end-to-end tests.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build="${RADOD_BUILD_DIR:-$root/build}"

if [ -z "${RADOD_TEST_PG:-}" ]; then
  source "$root/scripts/private_postgres.sh"
  trap private_postgres_stop EXIT
  private_postgres_start
fi
export RADOD_TEST_PG
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
