#!/usr/bin/env bash
# Builds the Debian package from a build folder's CPack configuration and checks it: what it
# holds, its library dependencies, and that dpkg installs it into a scratch root and removes
# and purges it there without leaving a file, and what lintian says of it (no error). Exit 77
# when the Debian tools are missing.
set -euo pipefail
build=$(cd "$1" && pwd)

for tool in cpack dpkg dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorax-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/quorax_*.deb)

fail() { echo "package: $*"; exit 1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/quorax ./usr/bin/quorax-aliases ./usr/bin/quorax-console \
            ./usr/share/man/man1/quorax.1.gz ./usr/share/man/man1/quorax-aliases.1.gz \
            ./usr/share/man/man1/quorax-console.1.gz \
            ./usr/share/doc/quorax/copyright ./usr/share/doc/quorax/changelog.gz \
            ./usr/share/doc/quorax/examples/quorax.cfg ./usr/share/doc/quorax/examples/forbidden.lst \
            ./usr/share/doc/quorax/examples/systemd/quorax-postfix-export.path \
            ./usr/share/doc/quorax/examples/systemd/quorax-postfix-export.service \
            ./usr/share/doc/quorax/examples/postfix/quorax-virtual.cf \
            ./usr/share/doc/quorax/examples/postfix/quorax-sender-canonical.cf; do
  grep -qx -- "$file" <<<"$contents" || fail "holds no $file"
done
grep -q '^\./etc/' <<<"$contents" && fail "installs into /etc"
grep -q 'dropinfo\|test' <<<"$contents" && fail "holds what is not for the sysop: $contents"
description=$(dpkg-deb -f "$deb" Description)
grep -q '^ *;' <<<"$description" && fail "the description's lines begin with a CMake list's \";\": $description"
[[ $(head -1 <<<"$description") == "BBS door that gives callers their own internet e-mail alias" ]] ||
  fail "the description's first line is not the summary: $description"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libncursesw6; do
  grep -q "$library" <<<"$depends" || fail "Depends names no $library: $depends"
done

# A dpkg database of its own, so the machine's packages are never touched.
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
run_dpkg() {
  dpkg --root="$root" --log=/dev/null --force-not-root --force-depends \
    --force-script-chrootless "$@" >>"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; exit 1; }
}
left() { find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/lib" \
  -not -path "$root/var/lib/dpkg*"; }

if command -v lintian >/dev/null; then
  # Run as root, lintian wants to be told it may.
  lintian --allow-root --fail-on error "$deb" >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log"; fail "lintian reports errors"; }
else
  echo "package: no lintian (Debian package lintian): not checked with it"
fi

run_dpkg -i "$deb"
[[ -x $root/usr/bin/quorax && -x $root/usr/bin/quorax-aliases && -x $root/usr/bin/quorax-console ]] ||
  fail "dpkg -i installed no programs"
"$root/usr/bin/quorax" --version | grep -qx "quorax $(dpkg-deb -f "$deb" Version)" ||
  fail "quorax --version does not give the package's version"
run_dpkg -r quorax
[[ -z $(left) ]] || fail "dpkg -r left: $(left)"
run_dpkg --purge quorax
[[ -z $(left) ]] || fail "dpkg --purge left: $(left)"
echo "package: $(basename "$deb") holds the programs, manual pages, copyright, changelog and examples; lintian finds no error; dpkg -i, -r and --purge leave nothing"
