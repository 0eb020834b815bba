#!/bin/sh
# SPDX-License-Identifier: MIT
# The desktop entry and the AppStream metainfo pass their validators, and name each other and
# the icon by the same application id. Exits 77 (skipped) without the validators.
#   tests/package/check-desktop-files.sh FILE.desktop FILE.metainfo.xml
set -eu

desktop=$1
metainfo=$2
command -v desktop-file-validate >/dev/null && command -v appstreamcli >/dev/null || {
    echo "desktop-file-validate or appstreamcli is not installed"
    exit 77
}
desktop-file-validate "$desktop"
# Pedantic, and nothing said but two notes: the id keeps its capital, as the icon, the desktop
# entry and the running window carry the same name and a software centre keys its records on it;
# AppStream before 1.0 does not know the <developer> block that replaced <developer_name>.
report=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || {
    echo "$report"
    exit 1
}
said=$(echo "$report" | grep -E '^[EWIP]: ' |
    grep -v -e ': cid-contains-uppercase-letter ' -e ': unknown-tag developer$' || true)
[ -z "$said" ] || { echo "FAILED: appstreamcli says: $said" >&2; exit 1; }

id=$(basename "$desktop" .desktop)
[ "$(basename "$metainfo" .metainfo.xml)" = "$id" ] || { echo "FAILED: file names differ" >&2; exit 1; }
grep -q "^Icon=$id\$" "$desktop" || { echo "FAILED: the icon is not named $id" >&2; exit 1; }
grep -q "<id>$id</id>" "$metainfo" || { echo "FAILED: the metainfo id is not $id" >&2; exit 1; }
grep -q "<project_license>MIT</project_license>" "$metainfo" ||
    { echo "FAILED: the metainfo names no MIT licence" >&2; exit 1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    { echo "FAILED: the metainfo does not launch $id.desktop" >&2; exit 1; }
echo "$id: desktop entry and metainfo valid"
