#!/usr/bin/env bash
# Builds once more with AddressSanitizer and UndefinedBehaviorSanitizer and runs the unit
# tests in that build (database tests included, on a private PostgreSQL server).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export RADOD_BUILD_DIR="$root/build-asan"
"$root/scripts/setup.sh" -DCMAKE_BUILD_TYPE=Debug -DRADOD_SANITIZE=ON -DRADOD_BENCH=OFF
if [ -z "${RADOD_TEST_PG:-}" ]; then
  source "$root/scripts/private_postgres.sh"
  trap private_postgres_stop EXIT
  private_postgres_start
fi
export RADOD_TEST_PG
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$RADOD_BUILD_DIR"
ctest --output-on-failure -j"$(nproc)" -L unit
