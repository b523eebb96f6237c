#!/usr/bin/env bash
# Sets up a sample Quorax system in the folder given, creating only what is missing there: the
# nine-line configuration quorax.cfg, an empty alias database and user list, and the sample
# forbidden list. A sysop's edits to any of them stay as they are.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
sample="$(mkdir -p "$1" && cd "$1" && pwd)"
cd "$sample"

# The nine configuration lines, CR LF ended as a DOS-era BBS writes them.
[[ -e quorax.cfg ]] ||
  printf '%s\r\n' "$sample/DOOR.SYS" "Quorax Sample BBS" "Sam" "Sysop" \
    "$sample/aliases.db" "$sample/users.lst" "$sample/forbidden.lst" "@bbs.example.org" "" \
    >quorax.cfg
[[ -e aliases.db ]] || : >aliases.db
[[ -e users.lst ]] || : >users.lst
[[ -e forbidden.lst ]] || sed 's/$/\r/' "$root/doc/forbidden.lst" >forbidden.lst
