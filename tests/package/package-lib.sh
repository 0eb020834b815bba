# SPDX-License-Identifier: MIT
# Shared by the package checks: the expected contents and the checks of fields, manual pages and
# running programs. Sourced; expects $deb and $here (this folder).

APP_ID=io.github.wendrel.Wendrel
TRIPLET=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
ICMP_LIBRARY=usr/lib/$TRIPLET/wendrel/libwendrel_icmp.so
ICMP_HELPER=usr/lib/$TRIPLET/wendrel/wendrel-icmp-helper

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

field() {
    dpkg-deb -f "$deb" "$1"
}

check_field() {
    [ "$(field "$1")" = "$2" ] || fail "$1 is '$(field "$1")', not '$2'"
}

# The version of the newest release the metainfo names: the package's upstream version.
metainfo_version() {
    sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$1" | head -n 1
}

# The upstream version the package and the programs should carry: the project's, in CMake.
WENDREL_VERSION=$(sed -n 's/^project(Wendrel VERSION \([0-9.]*\) .*/\1/p' "$here/../../CMakeLists.txt")
[ -n "$WENDREL_VERSION" ] || fail "no project version in CMakeLists.txt"
export WENDREL_VERSION

expected_files() {
    cat <<LIST
usr/bin/wendrel
usr/bin/wendrel-query
$ICMP_LIBRARY
$ICMP_HELPER
usr/share/applications/$APP_ID.desktop
usr/share/metainfo/$APP_ID.metainfo.xml
usr/share/man/man1/wendrel.1.gz
usr/share/man/man1/wendrel-query.1.gz
usr/share/bash-completion/completions/wendrel-query
usr/share/doc/wendrel/copyright
usr/share/doc/wendrel/changelog.gz
usr/share/doc/wendrel/changelog.Debian.gz
usr/share/lintian/overrides/wendrel
LIST
    for size in 16 24 32 48 64 128 256; do
        echo "usr/share/icons/hicolor/${size}x$size/apps/$APP_ID.png"
    done
}

check_man_pages() {
    "$(dirname "$0")/check-man-pages.sh" "$@" || fail "the manual pages"
}
