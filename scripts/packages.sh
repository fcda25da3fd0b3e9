# Every Debian 12 package Lumetra needs, in one place; sourced by the other
# scripts.

# Building the editor, the command-line tool, the tests and the benchmarks.
BUILD_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6opengl6-dev libgl-dev qt6-qpa-plugins zlib1g-dev
    libbenchmark-dev
)

# Running the tests: a virtual display (with software OpenGL) for widget
# tests, the fonts text layout is measured with, locale sources for the
# locale test, another SVG renderer to check exports against, Boost.Geometry
# to check the boolean operations against, and the desktop's validators for
# the installed launcher entry and metainfo, X input from outside for the
# test that kills the editor, and real drawings nobody here made (clip art,
# the W3C and librsvg test files) for the file tests. The sanitizer runtimes
# come with g++.
TEST_PACKAGES=(xvfb xauth fonts-dejavu-core locales libgl1-mesa-dri librsvg2-bin libboost-dev
    desktop-file-utils appstream xdotool openclipart-svg librsvg2-tests)

# Fuzzing with libFuzzer.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# Installs the packages that are missing. Without root it prints the command
# to run and stops.
ensure_packages() {
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [[ ${#missing[@]} -eq 0 ]] && return 0
    local command="apt-get install -y --no-install-recommends ${missing[*]}"
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing packages. Run as root, then try again:" >&2
        echo "  apt-get update && $command" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive $command
}
