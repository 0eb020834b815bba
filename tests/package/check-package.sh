#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks a built Debian package: its fields and Depends, its file list, lintian, its version in
# every file that names it, its desktop entry, metainfo and manual pages; then unpacks it into a
# scratch root and runs what it holds there: wendrel-query against a Finger server on loopback,
# and a ping of 127.0.0.1 through the ICMP library where the package put it. Runs as root (a private network namespace, port 79).
#   tests/package/check-package.sh FILE.deb
set -eu

deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/package-lib.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The unpacked programs run as an unprivileged user too.
chmod 755 "$scratch"

# Fields. Without dpkg-shlibdeps Depends would be empty or carry no versions.
check_field Package wendrel
check_field Section net
check_field Version "$WENDREL_VERSION-1"
field Maintainer | grep -q '<.*@.*>' || fail "Maintainer has no address: $(field Maintainer)"
! field Maintainer | grep -qi 'no-\?reply' || fail "Maintainer takes no mail: $(field Maintainer)"
field Description | grep -q . || fail "no Description"
depends=$(field Depends)
for lib in libc6 libstdc++6 libidn2-0 libc-ares2 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
    case ", $depends" in
    *", $lib (>= "*) ;;
    *) fail "Depends lacks $lib with a version: $depends" ;;
    esac
done
# setcap, for the postinst.
case ", $depends," in
*", libcap2-bin,"*) ;;
*) fail "Depends lacks libcap2-bin: $depends" ;;
esac
echo "Depends: $depends"

# The file list, exactly.
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort >"$scratch/files"
expected_files | sort >"$scratch/expected"
diff -u "$scratch/expected" "$scratch/files" || fail "the file list differs"
echo "Files: $(wc -l <"$scratch/files")"

# lintian as a distribution runs it, pedantic: no error and no warning.
lintian --pedantic --info --fail-on error,warning "$deb" >"$scratch/lintian" 2>"$scratch/lintian.err" ||
    { cat "$scratch/lintian" "$scratch/lintian.err"; fail "lintian"; }
echo "lintian --pedantic: $(grep -c '^[A-Z]: ' "$scratch/lintian" || true) tags"
sed 's/^/    /' "$scratch/lintian"

root=$scratch/root
dpkg -x "$deb" "$root"

# Built with Debian's hardening flags: each binary is position independent (the library as a
# shared object is by nature), has stack protectors and fortified calls, read-only relocations
# and immediate binding. (Control-flow protection is not among Debian 12's default flags.)
for file in usr/bin/wendrel usr/bin/wendrel-query "$ICMP_LIBRARY" "$ICMP_HELPER"; do
    report=$(hardening-check --nocfprotection "$root/$file") ||
        fail "hardening-check $file: $report"
    for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
        "Read-only relocations" "Immediate binding"; do
        echo "$report" | grep -q "^ $feature: yes" ||
            echo "$report" | grep -q "^ $feature: no, regular shared library (ignored)$" ||
            fail "hardening-check $file: $report"
    done
done
echo "hardening-check: PIE, stack protector, fortify, RELRO, immediate binding"

# One version everywhere: the metainfo's newest release, both changelogs' newest entries.
doc=$root/usr/share/doc/wendrel
[ "$(metainfo_version "$root/usr/share/metainfo/$APP_ID.metainfo.xml")" = "$WENDREL_VERSION" ] ||
    fail "the metainfo's newest release is not $WENDREL_VERSION"
gunzip -c "$doc/changelog.Debian.gz" >"$scratch/changelog.Debian"
[ "$(dpkg-parsechangelog -l "$scratch/changelog.Debian" -S Version)" = "$(field Version)" ] ||
    fail "changelog.Debian's newest entry is not $(field Version)"
gunzip -c "$doc/changelog.gz" | grep -m 1 '^## ' | grep -q "^## $WENDREL_VERSION (" ||
    fail "changelog.gz's newest release is not $WENDREL_VERSION"
grep -q '^License: Expat$' "$doc/copyright" || fail "the copyright file names no Expat licence"
echo "Version $WENDREL_VERSION: the package, its metainfo and its changelogs"

# The desktop files and the manual pages, as unpacked.
"$here/check-desktop-files.sh" "$root/usr/share/applications/$APP_ID.desktop" \
    "$root/usr/share/metainfo/$APP_ID.metainfo.xml"
check_man_pages "$root/usr/share/man/man1"/*.1.gz

# The programs, run where they were unpacked, with an empty settings folder. First a ping as a
# user who may open no ICMP socket, while the helper lacks CAP_NET_RAW: it must say so.
export XDG_CONFIG_HOME="$scratch/config"
status=0
unshare -n sh -c 'ip link set lo up && exec setpriv --reuid=65534 --regid=65534 --clear-groups \
    timeout 30 "$1/usr/bin/wendrel-query" ping 127.0.0.1' sh "$root" \
    >"$scratch/ping.out" 2>"$scratch/ping.err" || status=$?
[ $status -eq 1 ] && grep -qx 'LOCAL FAILURE\.' "$scratch/ping.out" &&
    grep -q 'Ping may not send ICMP echoes here' "$scratch/ping.err" ||
    fail "a ping without the right exited $status: $(cat "$scratch/ping.out" "$scratch/ping.err")"
echo "unprivileged ping, the helper without CAP_NET_RAW: LOCAL FAILURE. and the reason"
# Then with the capability, as the postinst gives it.
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./postinst | grep -q "setcap cap_net_raw+ep" ||
    fail "the postinst does not give the helper CAP_NET_RAW"
setcap cap_net_raw+ep "$root/$ICMP_HELPER"
"$here/run-programs.sh" "$root/usr/bin" "$root/$ICMP_LIBRARY"
echo "check-package: all checks passed"
