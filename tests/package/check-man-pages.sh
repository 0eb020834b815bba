#!/bin/sh
# SPDX-License-Identifier: MIT
# Each manual page renders with man (as lintian runs it) and with groff's warnings all on, says
# nothing on standard error, and has its EXIT STATUS section. Exits 77 (skipped) without man.
#   tests/package/check-man-pages.sh PAGE.1.gz...
set -eu

command -v man >/dev/null && command -v groff >/dev/null || {
    echo "man or groff is not installed"
    exit 77
}
for page in "$@"; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || {
        echo "FAILED: man -l $page: $warnings" >&2
        exit 1
    }
    [ -z "$warnings" ] || {
        echo "FAILED: man -l $page warns: $warnings" >&2
        exit 1
    }
    warnings=$(gzip -dc "$page" | groff -man -ww -z 2>&1) || true
    [ -z "$warnings" ] || {
        echo "FAILED: groff warns on $page: $warnings" >&2
        exit 1
    }
    MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null | grep -q "EXIT STATUS" || {
        echo "FAILED: $page has no EXIT STATUS section" >&2
        exit 1
    }
    echo "$page: renders cleanly"
done
