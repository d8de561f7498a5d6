#!/usr/bin/env bash
# The stored-code check on small trees of its own: each way of comparing a stored orientation or
# standard with a number, planted in turn, fails and is named; the names, a declaration's default,
# a comment and a test setting a stored value pass.
set -u
check=$1
failures=0
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/host" "$tree/tests"
run() {  # run <exit status> <what> <line of code>
    printf '%s\n' "$3" > "$tree/host/planted.cpp"
    local out status
    out=$(python3 "$check" --root "$tree" 2>&1); status=$?
    if [ "$status" -ne "$1" ]; then
        echo "FAIL $2: exit $status, not $1"; echo "$out"; failures=$((failures + 1))
    elif [ "$1" -eq 1 ] && ! grep -qF "host/planted.cpp:1:" <<<"$out"; then
        echo "FAIL $2: the line is not named in:"; echo "$out"; failures=$((failures + 1))
    else
        echo "ok   $2"
    fi
}
printf 'e.Dir = 2;\n' > "$tree/tests/t.cpp"
run 1 "an orientation compared" 'if (e.Dir == 2) {}'
run 1 "a literal first" 'bool b = 0 != d->m_einzelBtl.Dir;'
run 1 "a range" 'if (b.Dir < 0 || b.Dir > 2) {}'
run 1 "a standard assigned" 'l.NormEC = 1;'
run 1 "an annex read from the file and compared" 'bool g = Int(last, "NormNAD") == 1;'
run 1 "a parameter compared" 'return normEC == 0 ? a : b;'
run 0 "the names" 'if (ComponentAs<WallMember>(e.Dir) == WallMember::Column && LoadStandardOf(normEC) == LoadStandard::Din1055) {}'
run 0 "a declaration's default and a comment" 'int NormEC = 0;  // NormEC == 1 is DIN EN 1991'
[ "$failures" -eq 0 ]
