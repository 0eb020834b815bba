#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the packaged programs in a private network namespace of their own: wendrel-query against
# a Finger server on 127.0.0.1 port 79, a ping of 127.0.0.1 (checking that the ICMP library the
# package holds is the one loaded), pings of 127.0.0.1 and ::1 as a user who may open no ICMP
# socket (through the helper, which must hold CAP_NET_RAW), and the window on the offscreen
# platform.
#   run-programs.sh BINDIR ICMP_LIBRARY [PREFIX...]
# BINDIR and ICMP_LIBRARY are paths as the programs see them; PREFIX runs them (chroot DIR).
set -eu

if [ -z "${WENDREL_IN_NETNS:-}" ]; then
    exec env WENDREL_IN_NETNS=1 unshare -n "$0" "$@"
fi
bindir=$1
library=$2
shift 2

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
ip link set lo up

# One connection: reads the request line, answers with it, closes. Gives up after 30 seconds.
perl -MIO::Socket::INET -e '
    alarm 30;
    my $s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 79, Listen => 1,
                                  ReuseAddr => 1) or die "listen: $!";
    open(my $f, ">", $ARGV[0]) or die; close $f;
    my $c = $s->accept or die "accept: $!";
    my $line = <$c>; $line =~ s/\r?\n$//;
    print $c "Login: $line\r\nPlan: packaged\r\n";
    close $c;' "$work/ready" &
server=$!
tries=0
until [ -e "$work/ready" ]; do
    tries=$((tries + 1))
    [ $tries -le 100 ] || fail "the Finger server did not start"
    sleep 0.1
done

timeout 30 "$@" "$bindir/wendrel-query" finger alice --server 127.0.0.1 --timeout 10 \
    >"$work/finger.out" 2>"$work/finger.err" || fail "finger exited $?: $(cat "$work/finger.err")"
grep -q '^Login: alice$' "$work/finger.out" || fail "finger printed: $(cat "$work/finger.out")"
grep -q '^Plan: packaged$' "$work/finger.out" || fail "finger printed: $(cat "$work/finger.out")"
wait "$server" || fail "the Finger server failed"
server=
echo "finger on loopback: ok"

LD_DEBUG=files timeout 30 "$@" "$bindir/wendrel-query" ping 127.0.0.1 \
    >"$work/ping.out" 2>"$work/ping.err" || fail "ping exited $?: $(grep -v '^ *[0-9]*:' "$work/ping.err")"
grep -q '^127\.0\.0\.1 is ALIVE\.$' "$work/ping.out" || fail "ping printed: $(cat "$work/ping.out")"
grep -q "file=$library \[" "$work/ping.err" ||
    fail "ping did not load $library: $(grep libwendrel_icmp "$work/ping.err")"
echo "ping of 127.0.0.1 through $library: ok"

# As a desktop user pings on a stock Debian: without privileges, in a network whose
# net.ipv4.ping_group_range is "1 0" (a new namespace's, and Debian's, default), so that no group
# may open ICMP sockets: the echo goes through wendrel-icmp-helper and its CAP_NET_RAW.
[ "$(cat /proc/sys/net/ipv4/ping_group_range)" = "$(printf '1\t0')" ] ||
    fail "ping_group_range is $(cat /proc/sys/net/ipv4/ping_group_range), not 1 0"
hosts=127.0.0.1
if [ -n "$(ip -6 addr show dev lo 2>/dev/null)" ]; then
    hosts="$hosts ::1"
else
    echo "no IPv6 on the loopback interface: ::1 is not pinged"
fi
for host in $hosts; do
    timeout 30 "$@" setpriv --reuid=65534 --regid=65534 --clear-groups \
        "$bindir/wendrel-query" ping "$host" >"$work/ping.out" 2>"$work/ping.err" ||
        fail "an unprivileged ping of $host exited $?: $(cat "$work/ping.err")"
    grep -qxF "$host is ALIVE." "$work/ping.out" || fail "ping printed: $(cat "$work/ping.out")"
    # The helper hands on the round trip in microseconds and the reply's TTL.
    grep -qE "^Reply from $host: time=[0-9]+\.[0-9]{3} ms TTL=64\$" "$work/ping.out" ||
        fail "ping printed: $(cat "$work/ping.out")"
    echo "unprivileged ping of $host through the helper: ok"
done

# Help and version, the window's without a display.
for program in wendrel wendrel-query; do
    version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$@" \
        "$bindir/$program" --version) || fail "$program --version exited $?"
    [ "$version" = "$program (The Wendrel/32) $WENDREL_VERSION" ] ||
        fail "$program --version printed: $version"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$@" "$bindir/$program" --help |
        grep -q "^usage: $program " || fail "$program --help printed no usage"
done
echo "--help and --version: ok"

# The window starts and keeps running until it is stopped.
status=0
QT_QPA_PLATFORM=offscreen timeout 5 "$@" "$bindir/wendrel" >"$work/window.out" 2>&1 || status=$?
[ $status -eq 124 ] || fail "the window exited $status: $(cat "$work/window.out")"
! grep -Eiq 'could not|cannot|error' "$work/window.out" || fail "the window said: $(cat "$work/window.out")"
echo "window on the offscreen platform: ok"
