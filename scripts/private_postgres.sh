#!/usr/bin/env bash
# Starts and stops a throw-away PostgreSQL server in a temporary folder on a free port.
# Source it; private_postgres_start exports RADOD_TEST_PG (a libpq connection string of the
# cluster's superuser "radod", which the tests use only to create their ordinary role).

private_postgres_start() {
  local bindir
  bindir="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
  PRIVATE_PG_DIR="$(mktemp -d /tmp/radod-pg.XXXXXX)"
  local port
  port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
  local run=()
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres:postgres "$PRIVATE_PG_DIR"
    run=(runuser -u postgres --)
  fi
  "${run[@]}" "$bindir/initdb" -D "$PRIVATE_PG_DIR/data" -U radod --auth=trust -E UTF8 \
    --locale=C.UTF-8 >/dev/null
  "${run[@]}" "$bindir/pg_ctl" -D "$PRIVATE_PG_DIR/data" -l "$PRIVATE_PG_DIR/log" -w \
    -o "-p $port -k $PRIVATE_PG_DIR -c listen_addresses=127.0.0.1 -c max_connections=200 -c fsync=off" start >/dev/null
  PRIVATE_PG_BINDIR="$bindir"
  export RADOD_TEST_PG="host=127.0.0.1 port=$port user=radod dbname=postgres"
  echo "Private PostgreSQL: $RADOD_TEST_PG"
}

private_postgres_stop() {
  [ -n "${PRIVATE_PG_DIR:-}" ] || return 0
  local run=()
  [ "$(id -u)" -eq 0 ] && run=(runuser -u postgres --)
  "${run[@]}" "$PRIVATE_PG_BINDIR/pg_ctl" -D "$PRIVATE_PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PRIVATE_PG_DIR"
}
