#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes a fresh Debian root of a given release and runs commands in it, for the checks that need a
# whole system other than this machine's. Runs as root.
#   scripts/fresh-root.sh make SUITE ROOT [PACKAGE...]
#       makes ROOT (which must not exist) with mmdebstrap from Debian's archive, with PACKAGE...
#   scripts/fresh-root.sh run ROOT [--offline] [--bind-ro DIR AT]... -- COMMAND [ARG...]
#       runs COMMAND in ROOT, in mount and process namespaces of its own so that nothing stays
#       mounted afterwards: /dev is a tmpfs with the few nodes programs need (never the machine's
#       own), /proc is the namespace's, /tmp and /dev/shm are empty tmpfs, each DIR is bound
#       read-only at AT inside the root. --offline gives it a network of its own with only the
#       loopback interface, so nothing it does can reach beyond the machine.
set -eu
self=$(realpath "$0")

ARCHIVE=http://deb.debian.org/debian
SECURITY_ARCHIVE=http://deb.debian.org/debian-security
KEYRING=/usr/share/keyrings/debian-archive-keyring.gpg

die() {
    echo "fresh-root: $*" >&2
    exit 1
}

# The archive's lines for SUITE: a release also gets its updates and security suites; unstable
# and testing have neither.
sources() {
    echo "deb $ARCHIVE $1 main"
    case "$1" in
    sid | unstable | experimental) ;;
    *)
        echo "deb $ARCHIVE $1-updates main"
        echo "deb $SECURITY_ARCHIVE $1-security main"
        ;;
    esac
}

make_root() {
    [ $# -ge 2 ] || die "usage: make SUITE ROOT [PACKAGE...]"
    suite=$1
    root=$2
    shift 2
    [ ! -e "$root" ] || die "$root exists already"
    include=$(echo "$@" | tr ' ' ',')
    # mmdebstrap reads the sources from stdin for the '-' argument. The archive's signatures are
    # checked, but not the dates they are valid until: a mirror may be a dated copy whose
    # unstable suite (valid for a week) has run out while its packages are still sound.
    sources "$suite" | mmdebstrap --variant=apt --quiet --keyring="$KEYRING" \
        --aptopt='Acquire::Check-Valid-Until "false"' \
        ${include:+--include="$include"} "$suite" "$root" - || {
        rm -rf "$root"
        die "could not make a $suite root"
    }
}

# Inside the new namespaces: mount what the root needs, then enter it.
enter_root() {
    root=$1
    offline=$2
    shift 2
    mount --make-rprivate /
    # The root is a mount of its own, as / is on a machine: programs that change the
    # propagation of / (unshare -m) need one.
    mount --bind "$root" "$root"
    mount -t tmpfs -o nosuid,mode=0755,size=16m dev "$root/dev"
    # The devices programs expect; a terminal comes from a devpts of this namespace's own.
    for node in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
        IFS=: read -r name major minor <<EOF
$node
EOF
        mknod -m 0666 "$root/dev/$name" c "$major" "$minor"
    done
    mkdir "$root/dev/pts" "$root/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
    ln -s pts/ptmx "$root/dev/ptmx"
    ln -s /proc/self/fd "$root/dev/fd"
    ln -s /proc/self/fd/0 "$root/dev/stdin"
    ln -s /proc/self/fd/1 "$root/dev/stdout"
    ln -s /proc/self/fd/2 "$root/dev/stderr"
    mount -t tmpfs -o nosuid,nodev shm "$root/dev/shm"
    mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
    # Not nosuid, which would make the kernel ignore file capabilities the tests give there.
    mount -t tmpfs -o nodev,mode=1777 tmp "$root/tmp"
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        mkdir -p "$root$2"
        mount --bind "$1" "$root$2"
        mount -o remount,bind,ro "$root$2"
        shift 2
    done
    shift
    [ "$offline" = no ] || ip link set lo up
    exec chroot "$root" "$@"
}

run_in_root() {
    [ $# -ge 1 ] || die "usage: run ROOT [--offline] [--bind-ro DIR AT]... -- COMMAND [ARG...]"
    root=$(realpath "$1")
    shift
    [ -x "$root/bin/sh" ] || die "$root is not a root made by 'make'"
    offline=no
    binds=""
    while [ $# -gt 0 ]; do
        case "$1" in
        --offline) offline=yes ;;
        --bind-ro)
            [ $# -ge 3 ] || die "--bind-ro needs a folder and a place in the root"
            # Folder names with spaces are not supported; the root and the source have none.
            binds="$binds $(realpath "$2") $3"
            shift 2
            ;;
        --) break ;;
        *) die "unknown option $1" ;;
        esac
        shift
    done
    [ "${1:-}" = -- ] && [ $# -ge 2 ] || die "no command to run"
    shift
    network=""
    [ "$offline" = no ] || network=--net
    # shellcheck disable=SC2086 # the bind pairs are split on purpose
    exec unshare --mount --pid --fork $network -- "$self" --enter "$root" "$offline" $binds -- "$@"
}

command=${1:-}
[ $# -eq 0 ] || shift
case "$command" in
make) make_root "$@" ;;
run) run_in_root "$@" ;;
--enter) enter_root "$@" ;;
*) die "usage: fresh-root.sh make SUITE ROOT [PACKAGE...] | run ROOT [OPTION...] -- COMMAND" ;;
esac
