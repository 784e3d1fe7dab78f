#!/usr/bin/env bash
# A throw-away PostgreSQL server for the online tests and the load test, in a folder of its own:
#
#   url=$(bash tools/test-postgres.sh start FOLDER)   # prints the postgresql:// URL to use
#   bash tools/test-postgres.sh stop FOLDER           # stops it and removes the folder
#
# The server listens on 127.0.0.1 only, on a free port, and trusts local connections: it holds
# test data only. PostgreSQL refuses to run as root, so under root it runs as a throw-away
# system user (created once, named pixelworld-pg). It takes many clients: every test runs a
# service of its own against it, and a machine with many cores runs dozens of tests at once.
set -euo pipefail

command="${1:-}"
folder="${2:-}"
if [ -z "$command" ] || [ -z "$folder" ]; then
  echo "usage: $0 start|stop FOLDER" >&2
  exit 2
fi

bin=""
for candidate in /usr/lib/postgresql/15/bin /usr/lib/postgresql/*/bin; do
  if [ -x "$candidate/pg_ctl" ]; then bin="$candidate"; break; fi
done
if [ -z "$bin" ]; then
  echo "$0: PostgreSQL is not installed (apt-get install postgresql)" >&2
  exit 1
fi

run_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u pixelworld-pg -- "$@"
  else
    "$@"
  fi
}

case "$command" in
  start)
    mkdir -p "$folder"
    if [ "$(id -u)" -eq 0 ]; then
      id pixelworld-pg >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin pixelworld-pg
      chown pixelworld-pg "$folder"
    fi
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    run_as_owner "$bin/initdb" -D "$folder/data" -U pixelworld -A trust -E UTF8 --locale=C >"$folder/initdb.log" 2>&1 ||
      { cat "$folder/initdb.log" >&2; exit 1; }
    run_as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $folder -c max_connections=1000" start >/dev/null ||
      { cat "$folder/server.log" >&2; exit 1; }
    echo "postgresql://pixelworld@127.0.0.1:$port/postgres"
    ;;
  stop)
    if [ -d "$folder/data" ]; then
      run_as_owner "$bin/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$folder"
    ;;
  *)
    echo "usage: $0 start|stop FOLDER" >&2
    exit 2
    ;;
esac
