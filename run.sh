#!/usr/bin/env bash
# Installs what is missing, builds in Release and opens the window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
# Warnings stay warnings here, also in a build dir that ./test.sh configured with them as errors.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPW_WERROR=OFF
cmake --build build -j"$(nproc)" --target proportion-walk
exec build/app/proportion-walk "$@"
