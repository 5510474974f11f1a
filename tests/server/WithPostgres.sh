#!/usr/bin/env bash
# Runs the server suite against a throwaway PostgreSQL cluster made in a temporary folder
# (Debian's initdb and pg_ctl), then removes it. No PostgreSQL on the machine: says so and
# exits 77, which CTest reports as skipped.
set -euo pipefail
suite=$1
shift
PGBIN=$(pg_config --bindir 2>/dev/null || true)
[ -x "$PGBIN/initdb" ] || PGBIN=/usr/lib/postgresql/15/bin
if [ ! -x "$PGBIN/initdb" ] || [ ! -x "$PGBIN/pg_ctl" ]; then
  echo "PostgreSQL is not installed (no initdb/pg_ctl): the server suite on PostgreSQL is SKIPPED"
  exit 77
fi
PGTMP=$(mktemp -d /tmp/cubehoard-pgtest.XXXXXX)
RUN=()
# PostgreSQL refuses to run as root: as root, the cluster belongs to the package's postgres user.
if [ "$(id -u)" = 0 ]; then
  chown postgres: "$PGTMP"
  RUN=(runuser -u postgres --)
fi
stop() {
  "${RUN[@]}" "$PGBIN/pg_ctl" -D "$PGTMP/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$PGTMP"
}
trap stop EXIT
# No TCP port is opened (listen_addresses=''): the number only names the socket file.
export PGPORT=$((20000 + RANDOM % 20000))
"${RUN[@]}" "$PGBIN/initdb" -D "$PGTMP/data" -U test --auth=trust --no-sync -E UTF8 --locale=C.UTF-8 >"$PGTMP/initdb.log"
# The cluster lives for one run: fsync off keeps it quick; the server's own durability is
# tested on SQLite and by the kill tests, which do not depend on the disk. The benchmark
# (CUBEHOARD_PG_DURABLE=1) keeps PostgreSQL's defaults instead: every commit flushed to disk.
quick="-c fsync=off -c full_page_writes=off"
[ "${CUBEHOARD_PG_DURABLE:-0}" = 1 ] && quick="-c fsync=on -c synchronous_commit=on"
"${RUN[@]}" "$PGBIN/pg_ctl" -D "$PGTMP/data" -l "$PGTMP/server.log" -w -t 60 start \
  -o "-k $PGTMP -p $PGPORT -c listen_addresses='' $quick -c max_connections=400" >/dev/null
export PGHOST=$PGTMP PGUSER=test PGDATABASE=postgres CUBEHOARD_TEST_POSTGRES=1
echo "server suite on $("$PGBIN/postgres" --version) in $PGTMP"
"$suite" "$@"
