#!/usr/bin/env bash
# lumetra-cli export and convert beside rsvg-convert on generated plain SVG
# documents, in one run: the median wall time of 3 runs each, the peak
# memory of the last, and the ratios.
#   bench/export_vs_peers.sh [BUILD_DIR] [SHAPES...]   (defaults: build/bench 10000 50000)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/bench}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10000 50000)
cli="$build/cli/lumetra-cli"
generator="$root/../shared/tools/gen-svg-doc.py"
[ -f "$generator" ] || generator=/work/shared/tools/gen-svg-doc.py
for tool in "$cli" "$generator" /usr/bin/time; do
    [ -e "$tool" ] || { echo "missing $tool" >&2; exit 1; }
done
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is not installed (Debian: librsvg2-bin)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# Prints "SECONDS MEGABYTES": the median wall time of three runs of the
# command and the peak resident memory of the last.
measure() {
    local times=() log="$work/time.log"
    for _ in 1 2 3; do
        /usr/bin/time -v -o "$log" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
        times+=("$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s}' "$log")")
    done
    local median
    median=$(printf '%s\n' "${times[@]}" | sort -g | sed -n 2p)
    echo "$median $(awk '/Maximum resident/ {printf "%.0f", $NF / 1024}' "$log")"
}

printf '%-7s %-22s %8s %8s %7s\n' shapes program seconds MB ratio
for n in "${counts[@]}"; do
    svg="$work/doc$n.svg"
    python3 "$generator" "$n" -o "$svg"
    read -r rsvg rsvg_mb < <(measure rsvg-convert -o "$work/rsvg.png" "$svg")
    read -r export export_mb < <(measure "$cli" export "$svg" -o "$work/ours.png")
    read -r convert convert_mb < <(measure "$cli" convert "$svg" -o "$work/ours.svg")
    printf '%-7s %-22s %8.2f %8s %7s\n' "$n" rsvg-convert "$rsvg" "$rsvg_mb" 1.00
    printf '%-7s %-22s %8.2f %8s %7.2f\n' "$n" "lumetra-cli export" "$export" "$export_mb" "$(echo "$export / $rsvg" | bc -l)"
    printf '%-7s %-22s %8.2f %8s %7s\n' "$n" "lumetra-cli convert" "$convert" "$convert_mb" -
done
