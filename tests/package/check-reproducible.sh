#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the package once more, from a clean clone of the same commit in another folder, and
# checks that both packages are the same file byte for byte; where they differ, diffoscope (if
# installed) shows how. The package given must come from a work tree without changes.
#   tests/package/check-reproducible.sh FILE.deb
set -eu

deb=$(realpath "$1")
top=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

if [ -n "$(git -C "$top" status --porcelain)" ]; then
    echo "check-reproducible: skipped, the work tree has changes that a clone would not have"
    exit 0
fi
commit=$(git -C "$top" rev-parse HEAD)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clone=$work/another/folder/wendrel
git clone -q --no-hardlinks "$top" "$clone"
git -C "$clone" checkout -q "$commit"
(cd "$clone" && scripts/dev package) >"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log"; fail "the second build"; }
again=$(ls "$clone"/build-package/wendrel_*.deb)
if ! cmp -s "$deb" "$again"; then
    if command -v diffoscope >/dev/null; then
        diffoscope "$deb" "$again" | head -n 200 || true
    else
        echo "(diffoscope is not installed: no account of the differences)"
    fi
    fail "a second build of $commit in another folder gives another package"
fi
echo "check-reproducible: a clean clone in another folder gives the same package ($(sha256sum <"$deb" | cut -c1-16)...)"
