#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the package with apt-get into a fresh Debian 12 root, as a user would on a new
# machine, runs its programs there, then purges it (and what it pulled in) and checks that the
# root is as it was before. The root is made by mmdebstrap from this machine's own archive and is
# thrown away afterwards. Runs as root.
#   tests/package/fresh-install.sh FILE.deb
set -eu

deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/package-lib.sh"

# Called by mmdebstrap once the root is made, with the root's path.
if [ "${2:-}" = --in-root ]; then
    root=$3
    # Everything but the package manager's records, logs and caches, and the kernel's folders.
    snapshot() {
        (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./run \
            -o -path ./tmp -o -path ./var/log -o -path ./var/cache -o -path ./var/lib/apt \
            -o -path ./var/lib/dpkg \) -prune -o -print | sort)
    }
    # apt-get in the root; its long output is shown only when it fails.
    apt_get() {
        chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get -q "$@" >"$root/../apt.log" 2>&1 ||
            { cat "$root/../apt.log"; fail "apt-get $*"; }
        grep -E '^[0-9]+ upgraded' "$root/../apt.log"
    }
    snapshot >"$root/../before"
    cp "$deb" "$root/tmp/"
    apt_get install -y "/tmp/$(basename "$deb")"

    chroot "$root" dpkg-query -L wendrel >"$root/../listed"
    for file in $(expected_files); do
        grep -qx "/$file" "$root/../listed" || fail "dpkg does not list /$file"
        [ -f "$root/$file" ] || fail "/$file is not installed"
    done
    echo "installed: $(wc -l <"$root/../listed") paths"
    chroot "$root" getcap "/$ICMP_HELPER" | grep -q 'cap_net_raw[=+]ep' ||
        fail "the postinst did not give /$ICMP_HELPER CAP_NET_RAW: $(chroot "$root" getcap "/$ICMP_HELPER")"
    echo "/$ICMP_HELPER: cap_net_raw+ep"

    XDG_CONFIG_HOME=/tmp/config "$here/run-programs.sh" /usr/bin "/$ICMP_LIBRARY" chroot "$root"

    apt_get purge -y --autoremove wendrel
    snapshot >"$root/../after"
    diff -u "$root/../before" "$root/../after" || fail "the purge left the root changed"
    echo "purged: nothing left behind"
    exit 0
fi

# The same archive and release as this machine.
sources=$(ls /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
    2>/dev/null || true)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/root"
mmdebstrap --variant=apt --quiet \
    --customize-hook="\"$here/fresh-install.sh\" \"$deb\" --in-root \"\$1\"" \
    bookworm "$work/root" $sources </dev/null
echo "fresh-install: all checks passed"
