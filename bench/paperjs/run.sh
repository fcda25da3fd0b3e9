#!/bin/sh
# Times union, subtract and intersect in lumetra-bench and in paper.js on the
# same path data and prints both with their ratio. paper.js is installed
# from npm into the build tree, never into the sources.
#   bench/paperjs/run.sh [RELEASE_BUILD_DIR]   (default: build/bench)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/bench}" && pwd)
work=$build/paperjs
mkdir -p "$work"
cp "$here/package.json" "$work/package.json"
if [ ! -d "$work/node_modules/paper" ]; then
    (cd "$work" && npm install --no-audit --no-fund --loglevel=error)
fi
"$build/bench/lumetra-bench-boolean-inputs" > "$work/inputs.tsv"
# The JSON goes to its own file: diagnostics the operations print go to
# standard output and would break it.
"$build/bench/lumetra-bench" --benchmark_filter=BM_Boolean --benchmark_out="$work/lumetra.json" --benchmark_out_format=json > /dev/null
NODE_PATH="$work/node_modules" node "$here/bench.js" "$work/inputs.tsv" "$work/lumetra.json"
