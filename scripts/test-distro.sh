#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the project and runs its test suite on another Debian release, in a fresh root with the
# release's own compiler and Qt (scripts/dev test-distro). Runs as root.
#   scripts/test-distro.sh SUITE PACKAGE...
# The root (build-distro/SUITE/root) is made by mmdebstrap with PACKAGE... from Debian's archive
# and kept for the next run with the same packages; the build lives in /build inside it. The
# source is bound in read-only, and the build and the tests run with no network but loopback.
# The benchmarks are left out: they run on this machine's release only.
# WENDREL_WERROR is passed on.
set -eu

[ $# -ge 2 ] || {
    echo "usage: scripts/test-distro.sh SUITE PACKAGE..." >&2
    exit 2
}
suite=$1
shift
# mount is on every Debian machine, but not in the small root mmdebstrap makes.
set -- mount "$@"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
area=$source_dir/build-distro/$suite
root=$area/root
wanted="$suite $*"

# A root made for other packages (or left half made) is made again.
if [ ! -f "$area/packages" ] || [ "$(cat "$area/packages")" != "$wanted" ]; then
    rm -rf "$area"
    mkdir -p "$area"
    echo "Making a fresh $suite root in $root"
    "$source_dir/scripts/fresh-root.sh" make "$suite" "$root" "$@"
    echo "$wanted" >"$area/packages"
fi

jobs=$(nproc 2>/dev/null || echo 2)
werror=${WENDREL_WERROR:-OFF}
"$source_dir/scripts/fresh-root.sh" run "$root" --offline --bind-ro "$source_dir" /src -- \
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    sh -euc "
        dpkg-query -W -f='$suite: Qt \${Version}, ' qt6-base-dev
        g++ --version | head -n 1
        cmake -S /src -B /build -DWENDREL_WERROR=$werror -DWENDREL_BUILD_BENCH=OFF
        cmake --build /build -j $jobs
        ctest --test-dir /build --output-on-failure -j $jobs"
