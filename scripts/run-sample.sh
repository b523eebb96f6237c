#!/usr/bin/env bash
# Installs what is missing, builds Quorax, creates a sample system in a scratch folder (or the
# folder given) and starts the door there in local mode on this terminal.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target quorax

sample="${1:-$(mktemp -d "${TMPDIR:-/tmp}/quorax-sample.XXXXXX")}"
mkdir -p "$sample"
cd "$sample"

# The nine configuration lines, CR LF ended as a DOS-era BBS writes them.
printf '%s\r\n' "$sample/DOOR.SYS" "Quorax Sample BBS" "Sam" "Sysop" \
  "$sample/aliases.db" "$sample/users.lst" "$sample/forbidden.lst" "@bbs.example.org" "" \
  >quorax.cfg
[[ -e aliases.db ]] || : >aliases.db
[[ -e users.lst ]] || : >users.lst
# The local caller is SysOp: a forbidden sysop would reserve that local part, so it is left off.
printf '%s\r\n' root postmaster abuse webmaster hostmaster mailer-daemon \
  administrator admin noc security support info uucp news usenet ftp www nobody daemon \
  >forbidden.lst

"$root/build/alias/main/quorax" quorax.cfg LOCAL || status=$?
echo "The sample system is in $sample (aliases.db, users.lst, Quorax.ERR)."
exit "${status:-0}"
