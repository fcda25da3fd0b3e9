#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that a desktop finds
# everything it needs there, validated by the desktop's own tools where the
# machine has them.
set -euo pipefail
build=$1 id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
    bin/lumetra
    bin/lumetra-cli
    "share/applications/$id.desktop"
    "share/metainfo/$id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$id.svg"
    share/man/man1/lumetra-cli.1
)
for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x$size/apps/$id.png")
done
status=0
for file in "${expected[@]}"; do
    if [[ ! -s $prefix/$file ]]; then
        echo "not installed: $file"
        status=1
    fi
done
[[ -x $prefix/bin/lumetra && -x $prefix/bin/lumetra-cli ]] || { echo "programs not executable"; status=1; }

desktop=$prefix/share/applications/$id.desktop
grep -q '^Exec=lumetra %F$' "$desktop" || { echo "the launcher does not open files as %F"; status=1; }
grep -q '^MimeType=.*image/svg+xml;.*image/svg+xml-compressed;' "$desktop" \
    || { echo "the launcher is not associated with SVG and SVGZ"; status=1; }
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || status=1
else
    echo "desktop-file-validate missing: launcher not validated"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || status=1
else
    echo "appstreamcli missing: metadata not validated"
fi
"$prefix/bin/lumetra-cli" --version >/dev/null || { echo "installed lumetra-cli does not run"; status=1; }
exit $status
