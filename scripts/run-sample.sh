#!/usr/bin/env bash
# Installs what is missing, builds Quorax (in build-run, apart from the test and install
# builds), sets up a sample system in a scratch folder (or the folder given) and starts the
# door there in local mode on this terminal. In a folder given, only what is missing is created:
# a sysop's edits to the configuration and the lists stay as they are.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/install-deps.sh" --without-mail-server
cmake -S "$root" -B "$root/build-run" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build-run" --target quorax

sample="${1:-$(mktemp -d "${TMPDIR:-/tmp}/quorax-sample.XXXXXX")}"
"$root/scripts/sample-system.sh" "$sample"
cd "$sample"

"$root/build-run/alias/main/quorax" quorax.cfg LOCAL || status=$?
echo "The sample system is in $sample (quorax.cfg, aliases.db, users.lst, forbidden.lst, Quorax.ERR)."
exit "${status:-0}"
