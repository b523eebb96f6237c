#!/usr/bin/env bash
# scripts/sample-system.sh DIR run twice: what the sysop edited between the runs stays, what
# the sysop removed comes back.
set -euo pipefail
script=$1
sample=$(mktemp -d "${TMPDIR:-/tmp}/quorax-sample-test.XXXXXX")
trap 'rm -rf "$sample"' EXIT
fail() { echo "sample system: $*"; exit 1; }

bash "$script" "$sample/bbs"
for file in quorax.cfg aliases.db users.lst forbidden.lst; do
  [[ -f $sample/bbs/$file ]] || fail "no $file"
done
[[ $(wc -l <"$sample/bbs/quorax.cfg") -eq 9 ]] || fail "quorax.cfg has not nine lines"
grep -q $'^postmaster\r$' "$sample/bbs/forbidden.lst" || fail "forbidden.lst lacks postmaster"

sed -i 's/@bbs.example.org/@my.bbs.test/' "$sample/bbs/quorax.cfg"
printf 'bofh\r\n' >>"$sample/bbs/forbidden.lst"
printf 'JS john.smith\r\n' >"$sample/bbs/aliases.db"
rm "$sample/bbs/users.lst"
bash "$script" "$sample/bbs"
grep -q '@my.bbs.test' "$sample/bbs/quorax.cfg" || fail "the edited suffix is gone"
grep -q $'^bofh\r$' "$sample/bbs/forbidden.lst" || fail "the added forbidden name is gone"
[[ $(cat "$sample/bbs/aliases.db") == $'JS john.smith\r' ]] || fail "the alias database changed"
[[ -f $sample/bbs/users.lst ]] || fail "the removed user list did not come back"
echo "sample system: edits kept, missing files made"
