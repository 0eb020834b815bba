#!/bin/sh
# SPDX-License-Identifier: MIT
# The licence is stated where it must be: LICENSE (MIT) at the top of the tree, and an
# SPDX-License-Identifier: MIT line at the top of every tracked C++, CMake and shell file (the
# second line after a #! line). Run from anywhere in the tree.
#   tests/package/check-licence.sh
set -eu

top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

head -n 1 LICENSE | grep -qx 'MIT License' || fail "LICENSE is not the MIT licence"
sources=$(git ls-files -- '*.cpp' '*.h' '*CMakeLists.txt' '*.cmake' '*.sh' '*.in' scripts/dev \
    .ci/run)
missing=$(echo "$sources" | while read -r file; do
    case $file in
    *.cpp | *.h) line='// SPDX-License-Identifier: MIT' ;;
    *.xml.in) continue ;;
    *) line='# SPDX-License-Identifier: MIT' ;;
    esac
    first=$(head -n 1 "$file")
    case $first in
    '#!'*) first=$(sed -n 2p "$file") ;;
    esac
    [ "$first" = "$line" ] || echo "$file"
done)
[ -z "$missing" ] || fail "no SPDX-License-Identifier line at the top of: $missing"
echo "check-licence: LICENSE, and $(echo "$sources" | wc -l) source files name the MIT licence"
