#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the editor with
# the given files.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DLUMETRA_BUILD_TESTS=OFF -DLUMETRA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"

editor="$build/app/lumetra"
if [[ ! -x $editor ]]; then
    echo "The editor window is not built yet. The command-line tool is ready:"
    echo "  $build/cli/lumetra-cli --help"
    exit 0
fi
exec "$editor" "$@"
