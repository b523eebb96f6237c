#!/usr/bin/env bash
# Builds the Debian package of Quorax, installing what is missing first: bash scripts/package.sh
# leaves build-package/quorax_VERSION_ARCH.deb (install it with apt install ./build-package/...,
# which brings the libraries it needs). Only what goes into the package is built: no tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUORAX_TESTS=OFF
cmake --build build-package --target package
ls build-package/quorax_*.deb
