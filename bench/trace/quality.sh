#!/bin/sh
# Tracing quality against potrace and imagetracerjs on SVG artwork that
# Debian ships. Each artwork is rendered to a PNG on white, traced by
# lumetra-cli, by potrace (one layer per colour, the colours reduced to at
# most 8) and by imagetracerjs (a colour tracer from npm, installed into the
# build tree, never into the sources), and every result is rendered back and
# compared with the PNG.
#   apt-get install -y potrace tango-icon-theme python3-pil librsvg2-bin nodejs npm
#   bench/trace/quality.sh build/bench/cli/lumetra-cli [SIZE]
set -eu
cli=${1:?path to lumetra-cli}
size=${2:-256}
python=${PYTHON:-/usr/bin/python3} # Debian's, which python3-pil serves
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
npm_dir=$(cd "$(dirname "$cli")/.." && pwd)/tracejs
mkdir -p "$npm_dir"
cp "$here/package.json" "$npm_dir/package.json"
if [ ! -d "$npm_dir/node_modules/imagetracerjs" ]; then
    (cd "$npm_dir" && npm install --no-audit --no-fund --loglevel=error)
fi

artworks="
/usr/share/icons/Tango/scalable/emotes/face-smile.svg
/usr/share/icons/Tango/scalable/status/weather-clear.svg
/usr/share/icons/Tango/scalable/places/user-home.svg
/usr/share/icons/Tango/scalable/apps/utilities-terminal.svg
/usr/share/icons/Tango/scalable/emblems/emblem-favorite.svg
/usr/share/libwacom/layouts/intuos-m-pt.svg
"

potrace_layered() { # IN.png OUT.svg
    rm -rf "$work/layers"
    "$python" "$here/compare.py" layers "$1" "$work/layers" 8
    first=1
    while read -r layer colour; do
        potrace -s -C "$colour" -o "$work/layers/$layer.svg" "$work/layers/$layer.pbm"
        if [ $first = 1 ]; then
            sed -n '1,/<\/metadata>/p' "$work/layers/$layer.svg" > "$2"
            first=0
        fi
        sed -n '/<g /,/<\/g>/p' "$work/layers/$layer.svg" >> "$2"
    done < "$work/layers/colours.txt"
    echo '</svg>' >> "$2"
}

printf '%-22s %8s %8s %8s %8s | %8s %8s %8s %8s | %8s %8s %8s %8s\n' artwork \
    "err" "PSNR" "nodes" "seconds" "err" "PSNR" "nodes" "seconds" "err" "PSNR" "nodes" "seconds"
printf '%-22s %35s | %35s | %35s\n' "" "lumetra-cli trace" "potrace (8 colour layers)" "imagetracerjs"
for svg in $artworks; do
    [ -f "$svg" ] || continue
    name=$(basename "$svg" .svg)
    rsvg-convert -w "$size" -h "$size" -b white "$svg" -o "$work/in.png"

    start=$(date +%s.%N)
    "$cli" trace "$work/in.png" -o "$work/ours.svg"
    ours_time=$(echo "$(date +%s.%N) - $start" | bc)
    rsvg-convert -w "$size" -h "$size" "$work/ours.svg" -o "$work/ours.png"

    start=$(date +%s.%N)
    potrace_layered "$work/in.png" "$work/potrace.svg"
    theirs_time=$(echo "$(date +%s.%N) - $start" | bc)
    rsvg-convert -w "$size" -h "$size" -b white "$work/potrace.svg" -o "$work/potrace.png"

    start=$(date +%s.%N)
    NODE_PATH="$npm_dir/node_modules" node "$here/imagetracer.js" "$work/in.png" "$work/js.svg"
    js_time=$(echo "$(date +%s.%N) - $start" | bc)
    rsvg-convert -w "$size" -h "$size" -b white "$work/js.svg" -o "$work/js.png"

    set -- $("$python" "$here/compare.py" error "$work/in.png" "$work/ours.png")
    ours_err=$1 ours_psnr=$2
    set -- $("$python" "$here/compare.py" error "$work/in.png" "$work/potrace.png")
    potrace_err=$1 potrace_psnr=$2
    set -- $("$python" "$here/compare.py" error "$work/in.png" "$work/js.png")
    printf '%-22s %8s %8s %8s %8.2f | %8s %8s %8s %8.2f | %8s %8s %8s %8.2f\n' "$name" "$ours_err" "$ours_psnr" \
        "$("$python" "$here/compare.py" nodes "$work/ours.svg")" "$ours_time" \
        "$potrace_err" "$potrace_psnr" "$("$python" "$here/compare.py" nodes "$work/potrace.svg")" "$theirs_time" \
        "$1" "$2" "$("$python" "$here/compare.py" nodes "$work/js.svg")" "$js_time"
    if [ -n "${KEEP:-}" ]; then
        mkdir -p "$KEEP"
        cp "$work/in.png" "$KEEP/$name-in.png"
        cp "$work/ours.png" "$KEEP/$name-ours.png"
        cp "$work/potrace.png" "$KEEP/$name-potrace.png"
    fi
done
