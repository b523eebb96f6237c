#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests and benchmarks: "start FILE" makes a cluster in a
# scratch folder of its own, listening only on a Unix socket there (no TCP port), and writes the
# folder's path to FILE; "stop FILE" stops that server and removes its folder and FILE. "halt
# FILE" shuts the server down as a sysop would (its sessions ended) and "resume FILE" starts it
# again on the same data, for the tests of a server that goes away. Run as root, the server runs
# as the postgres user (else nobody), which owns the scratch folder: the server refuses to run as
# root. Where no server can be started, start says why and exits with 77, the tests' "skipped".
set -euo pipefail

action=${1:?start, stop, halt or resume}
record=${2:?the file that names the folder of the server}

# The newest installed server's programs, else those on PATH.
server_programs() {
  local newest
  newest=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  if [[ -n $newest && -x $newest/initdb ]]; then
    echo "$newest"
  elif command -v initdb >/dev/null && command -v pg_ctl >/dev/null; then
    dirname "$(command -v initdb)"
  fi
}

server_user() {
  if id -u postgres >/dev/null 2>&1; then echo postgres; else echo nobody; fi
}

# Runs a program as the server's user.
as_server_user() {
  if [[ $(id -u) -ne 0 ]]; then
    "$@"
  else
    runuser -u "$(server_user)" -- "$@"
  fi
}

skip() {
  echo "no PostgreSQL server for the database tests: $1; they are skipped" >&2
  exit 77
}

# Starts the server of the cluster in the folder: fsync off, as the cluster is thrown away; no
# TCP address, the socket in the folder only.
run() {
  local bin=$1 folder=$2
  as_server_user "$bin/pg_ctl" --pgdata="$folder/data" --log="$folder/server.log" --wait \
    --options="-F -c listen_addresses= -k $folder -c max_connections=200" start >/dev/null
}

start() {
  local bin folder
  # A server an interrupted run left behind goes first.
  stop
  bin=$(server_programs)
  [[ -n $bin ]] || skip "initdb and pg_ctl not found (install postgresql)"
  folder=$(mktemp -d /tmp/quorax-pgsql.XXXXXX)
  chmod 0755 "$folder"
  [[ $(id -u) -ne 0 ]] || chown "$(server_user)" "$folder"
  if ! as_server_user "$bin/initdb" --pgdata="$folder/data" --username=quorax --auth=trust \
      --encoding=UTF8 --locale=C.UTF-8 --no-sync >"$folder/initdb.log" 2>&1; then
    cat "$folder/initdb.log" >&2
    rm -rf "$folder"
    skip "initdb failed"
  fi
  if ! run "$bin" "$folder"; then
    cat "$folder/server.log" >&2
    rm -rf "$folder"
    skip "the server did not start"
  fi
  echo "$folder" >"$record"
  echo "PostgreSQL server on the socket in $folder"
}

halt() {
  as_server_user "$(server_programs)/pg_ctl" --pgdata="$(cat "$record")/data" --mode=fast \
    --wait stop >/dev/null
}

resume() {
  run "$(server_programs)" "$(cat "$record")"
}

stop() {
  [[ -f $record ]] || return 0
  local folder
  folder=$(cat "$record")
  as_server_user "$(server_programs)/pg_ctl" --pgdata="$folder/data" --mode=immediate stop \
    >/dev/null 2>&1 || true
  rm -rf "$folder" "$record"
}

"$action"
