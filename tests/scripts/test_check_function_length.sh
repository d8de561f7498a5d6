#!/usr/bin/env bash
# The function-length check on a small tree of its own: a function of 80 lines passes; one planted
# a line longer fails and is named, unless the list of known exceptions names it at its length; a
# listed function that grew beyond its recorded length fails, one that became shorter is named; a
# listed function that is no longer long fails, so that the list is kept current; a long function of
# a test is not looked at; deep nesting and a long parameter list are named without failing. In a
# git work tree a change of the list that adds an entry or raises a length fails, on disk and once
# committed, until it is taken back.
set -u
check=$1
source "$(dirname "$0")/expect.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/core" "$tree/tests/core" "$tree/scripts"

function_of() {  # function_of <name> <lines>: a function of that many lines, first to last
    echo "int $1(int x)"
    echo "{"
    for ((i = 0; i < $2 - 3; ++i)); do echo "    x += $i;"; done
    echo "}"
}
steps_of() {  # steps_of <lines>: core/steps.cpp with core::Steps of that many lines
    function_of Steps "$1" | { echo "namespace core {"; echo "namespace {"; cat; echo "}"; echo "}"; } \
        > "$tree/core/steps.cpp"
}
steps_of 80
function_of LongTest 200 > "$tree/tests/core/test_long.cpp"
cat > "$tree/core/shape.cpp" <<'CPP'
struct Shape {
    int Deep(int a, int b);
};
int Shape::Deep(int a, int b)
{
    for (int i = 0; i < a; ++i) {
        if (i > b) {
            while (b < a) {
                if (b % 2)
                    ++b;
                else
                    b += 3;
            }
        }
    }
    return b;
}
int Many(int a, int b, int c, int d, int e, int f, int g, int h, const char* text = "(,)")
{
    return a + b + c + d + e + f + g + h + (text != nullptr);
}
CPP
list="$tree/scripts/long-functions.txt"
: > "$list"

expect 0 "0 listed" "a function of 80 lines" -- python3 "$check" --root "$tree"
expect 0 "core/shape.cpp: Shape::Deep (line 4) nests blocks 5 deep" "deep nesting named, not failed" \
    -- python3 "$check" --root "$tree"
expect 0 "core/shape.cpp: Many (line 18) takes 9 parameters" "nine parameters named, not failed" \
    -- python3 "$check" --root "$tree"
expect 0 "is not compared with its earlier versions: no git history" "no git: the history is not read" \
    -- python3 "$check" --root "$tree"

steps_of 81
expect 1 "core/steps.cpp: core::Steps: 81 lines, more than 80" "a planted long function" \
    -- python3 "$check" --root "$tree"

echo "core/steps.cpp: core::Steps 81  # not split yet" > "$list"
expect 0 "1 listed" "a long function the list names at its length" -- python3 "$check" --root "$tree"

steps_of 84
expect 1 "core/steps.cpp: core::Steps: 84 lines, longer than the 81 lines" "a listed function that grew" \
    -- python3 "$check" --root "$tree"
echo "core/steps.cpp: core::Steps" > "$list"
expect 1 "core/steps.cpp: core::Steps: scripts/long-functions.txt records no length" "a line without a length" \
    -- python3 "$check" --root "$tree"
echo "core/steps.cpp: core::Steps 90" > "$list"
expect 0 "note: core/steps.cpp: core::Steps: 84 lines, recorded 90: record 84" "a listed function now shorter" \
    -- python3 "$check" --root "$tree"
echo "core/steps.cpp core::Steps 90" > "$list"
expect 2 "line 1: not \`path: Name lines\`" "a line the check cannot read" -- python3 "$check" --root "$tree"

echo "core/steps.cpp: core::Steps 84" > "$list"
echo "core/shape.cpp: Many 85" >> "$list"
expect 1 "core/shape.cpp: Many: listed in scripts/long-functions.txt but not longer than 80" \
    "a listed function that is short" -- python3 "$check" --root "$tree"

echo "core/gone.cpp: Gone 90" > "$list"
expect 1 "core/gone.cpp: Gone: listed" "a listed function that is gone" -- python3 "$check" --root "$tree"

# The list's history: committed with Steps at 84 lines, then an entry added and a length raised.
commit() { git -C "$tree" -c user.name=check -c user.email=check@example.org commit -qam "$1"; }
echo "core/steps.cpp: core::Steps 84" > "$list"
git -C "$tree" init -q && git -C "$tree" add -A && commit "the list"
expect 0 "1 listed" "a committed list as it stands" -- python3 "$check" --root "$tree"

function_of Other 90 > "$tree/core/other.cpp"
git -C "$tree" add -A
echo "core/other.cpp: Other 90" >> "$list"
expect 1 "core/other.cpp: Other: added to the list; the list committed last does not name it" \
    "an entry added on disk" -- python3 "$check" --root "$tree"
commit "a long function listed"
expect 1 "core/other.cpp: Other: added to the list; the list before commit" "an entry added in a commit" \
    -- python3 "$check" --root "$tree"
git -C "$tree" rm -q core/other.cpp && sed -i '/Other/d' "$list" && commit "Other taken out"
expect 0 "1 listed" "an added entry taken out again" -- python3 "$check" --root "$tree"

steps_of 86
echo "core/steps.cpp: core::Steps 86" > "$list"
expect 1 "core/steps.cpp: core::Steps: recorded at 86 lines; the list committed last records 84" \
    "a length raised on disk" -- python3 "$check" --root "$tree"
commit "Steps grew"
expect 1 "core/steps.cpp: core::Steps: recorded at 86 lines; the list before commit" "a length raised in a commit" \
    -- python3 "$check" --root "$tree"

steps_of 82
echo "core/steps.cpp: core::Steps 82" > "$list"
commit "Steps shortened"
expect 0 "1 listed" "a raised length taken back below the earlier one" -- python3 "$check" --root "$tree"

exit "$failures"
