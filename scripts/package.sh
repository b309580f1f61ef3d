#!/usr/bin/env bash
# Builds the Debian package (build-package/rvc-config_<version>_<arch>.deb),
# with the web panel in /usr/share/rvc-config/web.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_node_if_missing
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DRVC_BENCH=OFF -DRVC_WEB=ON >/dev/null
cmake --build build-package -j"$(nproc)"
(cd build-package && cpack -G DEB)
