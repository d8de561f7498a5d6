#!/usr/bin/env bash
# The length check on a small tree of its own: a test one line over the limit fails and is named, a
# file at the limit passes, and a long file in a build folder is not looked at.
set -u
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/tests/core" "$tree/build" "$tree/core"
lines() { seq "$1" | sed 's/^/\/\/ /'; }
lines 1200 > "$tree/core/at_limit.cpp"
lines 5000 > "$tree/build/generated.cpp"
touch "$tree/build/CMakeCache.txt"
failures=0
if ! out=$(python3 "$check" --root "$tree" 2>&1); then
    echo "FAIL a tree without a long file: $out"; failures=$((failures + 1))
fi
lines 1201 > "$tree/tests/core/test_long.cpp"
if out=$(python3 "$check" --root "$tree" 2>&1) || ! grep -qF "tests/core/test_long.cpp: 1201 lines" <<<"$out" \
   || grep -q "generated\|at_limit" <<<"$out"; then
    echo "FAIL a test over the limit: $out"; failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "ok   the length check names the test over the limit and only it"
exit "$failures"
