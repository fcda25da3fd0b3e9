#!/bin/sh
# Tracing quality against potrace and imagetracerjs on SVG artwork that
# Debian ships. Each artwork is rendered to a PNG on white, traced by
# lumetra-cli, by potrace (one layer per colour, the colours reduced to at
# most 8) and by imagetracerjs (a colour tracer from npm, installed into the
# build tree, never into the sources), and every result is rendered back and
# compared with the PNG. An entry "hatch:FILE" is FILE's dark silhouette
# turned into a hatched drawing (compare.py hatch). Times are CPU seconds
# (user + system); the last lines give the median PSNR and the sums.
#   apt-get install -y potrace tango-icon-theme openclipart-svg python3-pil librsvg2-bin nodejs npm bc
#   bench/trace/quality.sh build/bench/cli/lumetra-cli [SIZE]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
python=${PYTHON:-/usr/bin/python3} # Debian's, which python3-pil serves

potrace_layered() { # IN.png OUT.svg
    layers=$(dirname "$2")/layers
    rm -rf "$layers"
    "$python" "$here/compare.py" layers "$1" "$layers" 8
    first=1
    while read -r layer colour; do
        potrace -s -C "$colour" -o "$layers/$layer.svg" "$layers/$layer.pbm"
        if [ $first = 1 ]; then
            sed -n '1,/<\/metadata>/p' "$layers/$layer.svg" > "$2"
            first=0
        fi
        sed -n '/<g /,/<\/g>/p' "$layers/$layer.svg" >> "$2"
    done < "$layers/colours.txt"
    echo '</svg>' >> "$2"
}

if [ "${1:-}" = --layered ]; then # run by this script itself, to time potrace alone
    potrace_layered "$2" "$3"
    exit
fi

cli=${1:?path to lumetra-cli}
size=${2:-256}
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
/usr/share/openclipart/svg/animals/mammals/elephant_outline_matthe_r.svg
/usr/share/openclipart/svg/animals/mammals/elephant_01.svg
/usr/share/openclipart/svg/computer/icons/flat-theme/action/palette_lineart.svg
hatch:/usr/share/openclipart/svg/animals/mammals/contour_elephant.svg
"

cpu_seconds() { # COMMAND... : runs it, prints its user + system seconds
    /usr/bin/time -f "%U %S" -o "$work/time" "$@"
    awk '{ print $1 + $2 }' "$work/time"
}

printf '%-22s %8s %8s %8s %8s | %8s %8s %8s %8s | %8s %8s %8s %8s\n' artwork \
    "err" "PSNR" "nodes" "seconds" "err" "PSNR" "nodes" "seconds" "err" "PSNR" "nodes" "seconds"
printf '%-22s %35s | %35s | %35s\n' "" "lumetra-cli trace" "potrace (8 colour layers)" "imagetracerjs"
: > "$work/rows"
for entry in $artworks; do
    svg=${entry#hatch:}
    [ -f "$svg" ] || continue
    name=$(basename "$svg" .svg)
    rsvg-convert -w "$size" -h "$size" -b white "$svg" -o "$work/in.png"
    if [ "$entry" != "$svg" ]; then
        name=hatched-$name
        "$python" "$here/compare.py" hatch "$work/in.png" "$work/in.png"
    fi

    ours_time=$(cpu_seconds "$cli" trace "$work/in.png" -o "$work/ours.svg")
    rsvg-convert -w "$size" -h "$size" "$work/ours.svg" -o "$work/ours.png"

    # The whole layered run: quantising and masks (python) and every potrace.
    theirs_time=$(cpu_seconds sh "$0" --layered "$work/in.png" "$work/potrace.svg")
    rsvg-convert -w "$size" -h "$size" -b white "$work/potrace.svg" -o "$work/potrace.png"

    js_time=$(cpu_seconds env NODE_PATH="$npm_dir/node_modules" node "$here/imagetracer.js" "$work/in.png" "$work/js.svg")
    rsvg-convert -w "$size" -h "$size" -b white "$work/js.svg" -o "$work/js.png"

    set -- $("$python" "$here/compare.py" error "$work/in.png" "$work/ours.png")
    ours_err=$1 ours_psnr=$2
    set -- $("$python" "$here/compare.py" error "$work/in.png" "$work/potrace.png")
    potrace_err=$1 potrace_psnr=$2
    set -- $("$python" "$here/compare.py" error "$work/in.png" "$work/js.png")
    printf '%-22s %8s %8s %8s %8.2f | %8s %8s %8s %8.2f | %8s %8s %8s %8.2f\n' "$name" "$ours_err" "$ours_psnr" \
        "$("$python" "$here/compare.py" nodes "$work/ours.svg")" "$ours_time" \
        "$potrace_err" "$potrace_psnr" "$("$python" "$here/compare.py" nodes "$work/potrace.svg")" "$theirs_time" \
        "$1" "$2" "$("$python" "$here/compare.py" nodes "$work/js.svg")" "$js_time" | tee -a "$work/rows"
    if [ -n "${KEEP:-}" ]; then
        mkdir -p "$KEEP"
        cp "$work/in.png" "$KEEP/$name-in.png"
        cp "$work/ours.png" "$KEEP/$name-ours.png"
        cp "$work/potrace.png" "$KEEP/$name-potrace.png"
    fi
done

# Median PSNR, and the sums of nodes and seconds, per tracer.
"$python" - "$work/rows" <<'EOF'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
cells = [[float(v) for v in row[1:] if v != "|"] for row in rows]
summary = []
for t in range(3):
    psnr = statistics.median(c[4 * t + 1] for c in cells)
    nodes = sum(c[4 * t + 2] for c in cells)
    seconds = sum(c[4 * t + 3] for c in cells)
    summary.append(f"{'':8} {psnr:8.2f} {nodes:8.0f} {seconds:8.2f}")
print(f"{'median PSNR / sums':22} " + " | ".join(summary))
EOF
