#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs every fuzz target of a WENDREL_FUZZ build for a bounded time, each from a copy of its seed
# corpus (the seeds in the repository stay as they are). An input that breaks a target is left in
# BUILD/fuzz-findings/ and printed here, and the run fails.
#   tests/fuzz/run.sh BUILD SECONDS
set -u
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
findings="$build/fuzz-findings"
mkdir -p "$findings"
failed=""
for target in "$build"/tests/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    name=${target##*/fuzz_}
    corpus="$build/fuzz-corpus/$name"
    mkdir -p "$corpus"
    echo "== fuzzing $name for $seconds s"
    if ! QT_QPA_PLATFORM=offscreen "$target" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$findings/$name-" "$corpus" \
        "$here/corpus/$name" >"$build/fuzz-$name.log" 2>&1; then
        failed="$failed $name"
        tail -n 60 "$build/fuzz-$name.log"
        for input in "$findings/$name"-*; do
            [ -f "$input" ] || continue
            echo "== input that breaks $name: $input (base64, then bytes)"
            base64 "$input"
            od -A d -t x1z "$input" | head -n 64
        done
    else
        grep -E "^(stat::number_of_executed_units|Done)" "$build/fuzz-$name.log" || true
    fi
done
if [ -n "$failed" ]; then
    echo "fuzzing found inputs that break:$failed" >&2
    exit 1
fi
