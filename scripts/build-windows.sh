#!/usr/bin/env bash
# Builds the 64-bit Windows plug-in Vexlor.vst3, cross-compiled on Debian 12 with MinGW-w64, and the
# Windows host program that checks it under Wine. Installs what it needs first.
#   bash scripts/build-windows.sh [BUILD_DIR]            (BUILD_DIR defaults to build-windows)
#   ctest --test-dir build-windows --output-on-failure   (the Wine host test and the DLL check)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-windows}

bash scripts/install-deps.sh
bash scripts/windows/install-packages.sh
bash scripts/windows/build-deps.sh "$build/deps"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE=cmake/windows/mingw-w64-x86_64.cmake > /dev/null
cmake --build "$build"

echo "Built: $build/Vexlor_artefacts/Release/VST3/Vexlor.vst3"
