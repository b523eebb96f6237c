#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing, and the locale the tests
# use to check that numbers read the same in every locale. With --without-mail-server Postfix is
# left out: installing it would replace a machine's own mail server (exim4 and the like), which
# a sample run of the door must never do.
set -euo pipefail

sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)

# postfix: the tests load the exported tables with its postmap, postfix-lmdb and postfix-cdb in
# each database type, and postfix-pgsql lets it read the database store's pgsql: maps; dpkg-dev
# and file: the Debian package's library dependencies (dpkg-shlibdeps); lintian: the package's
# check; postgresql and libpq-dev: the database store, and the throwaway server its tests start.
packages=(cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev libgmock-dev clang libclang-rt-dev
          locales tmux dpkg-dev file lintian postgresql libpq-dev)
[[ ${1:-} == --without-mail-server ]] || packages+=(postfix postfix-lmdb postfix-cdb postfix-pgsql)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  # Postfix without a mail configuration of its own: its questions answered before they are asked.
  echo "postfix postfix/main_mailer_type select No configuration" |
    "${sudo_cmd[@]}" debconf-set-selections
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi

# A locale with a decimal comma; without it the tests that need it are skipped.
test_locale=de_DE.UTF-8
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the $test_locale locale"
  # Listed in /etc/locale.gen, so that a later locale-gen keeps it.
  { "${sudo_cmd[@]}" sed -i "s/^# *\($test_locale UTF-8\)\$/\1/" /etc/locale.gen &&
    { grep -qx "$test_locale UTF-8" /etc/locale.gen ||
      echo "$test_locale UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null; } &&
    "${sudo_cmd[@]}" locale-gen; } ||
    echo "No $test_locale locale: the tests that need it will be skipped"
fi
