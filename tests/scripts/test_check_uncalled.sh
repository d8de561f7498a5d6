#!/usr/bin/env bash
# The check of the README's list of operations without a caller, on a small tree of its own: the
# list written by --write passes; a function that gains a caller in the product makes the check fail
# and name the line that changed, until --write takes it out; a caller in the tests does not count.
# What only an uncalled function reaches is listed, a same-named method of another class does not
# save one, and overrides, constructors, exported C entries, file-local helpers, private members and
# a callback registered by its name are never listed. A group's sentence stands before its names; a
# sentence whose group is gone fails the check and --write takes it out.
set -u
check=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/expect.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/core" "$tree/app" "$tree/tests" "$tree/scripts"
cd "$tree"

cat > core/grid.h <<'CPP'
#pragma once
#include <string>
class Base {
public:
    virtual ~Base() = default;
    virtual void Draw() = 0;
};
class Grid : public Base {
public:
    Grid();
    void Draw() override;
    void Enable(bool on);
    void Hide();
    void Reset();
    int Count() const { return Rows() + 1; }
private:
    int Rows() const;
};
class Sheet {
public:
    void Show();
    void Hide();
};
int Twice(int x);
int Thrice(int x);
void Registered();
extern "C" {
int CoreExported(int x);
}
CPP
cat > core/grid.cpp <<'CPP'
#include "core/grid.h"
namespace {
int Helper(int x) { return x + 1; }  // only Thrice calls it
}
Grid::Grid() { Enable(true); }
void Grid::Draw() { Reset(); }
void Grid::Enable(bool on) { (void)on; }
void Grid::Hide() { Reset(); }
void Grid::Reset() {}
int Grid::Rows() const { return 2; }
void Sheet::Show() { Hide(); }  // Sheet's own Hide, not Grid's
void Sheet::Hide() { Grid().Draw(); }
int Twice(int x) { return Thrice(x) - x; }  // Twice has no caller: neither has Thrice
int Thrice(int x) { return Helper(3 * x) - 1; }
void Registered() {}
int CoreExported(int x) { return x; }
CPP
cat > app/main.cpp <<'CPP'
#include "core/grid.h"
int Invoke(const char* name);  // calls a function of the program by its name
int main()
{
    Sheet sheet;
    sheet.Show();
    return Invoke("Registered");
}
CPP
cat > tests/test_grid.cpp <<'CPP'
#include "core/grid.h"
int Run() { Grid g; g.Hide(); return g.Count() + Twice(2); }
CPP
cat > README.md <<'MD'
# Tree
## Kept
<!-- uncalled: begin (scripts/check-uncalled --write rewrites this list) -->
<!-- uncalled: end -->
After the list.
MD
printf 'Grid: the table of cells\nGone: a group that has no line\n' > scripts/uncalled-groups.txt

expect 1 '+- `Grid` (`core/grid.h`), the table of cells: `Count`, `Hide`.' "an empty list against the code" \
    -- python3 "$check" --root "$tree"
expect 1 "sentences of groups without a line: Gone" "a sentence of a group that is gone" \
    -- python3 "$check" --root "$tree"
expect 0 "took out of scripts/uncalled-groups.txt the sentences of groups without a line: Gone" "--write" \
    -- python3 "$check" --root "$tree" --write
expect 0 "" "the sentence of a group that has a line stays" -- grep -qx "Grid: the table of cells" scripts/uncalled-groups.txt
expect 0 "" "the text after the list stays" -- grep -qx "After the list." README.md
expect 0 "lists the 2 groups" "the list as written" -- python3 "$check" --root "$tree"
expect 0 "" "a free function and the one only it calls are listed, the file-local helper not" \
    -- grep -qxF -- '- `core/grid.h`: `Thrice`, `Twice`.' README.md
for name in Draw Enable Reset Rows Registered CoreExported Helper main Grid Sheet Show; do
    expect 1 "" "$name is not listed" -- grep -q "\`$name\`" <(sed -n '/^- /p' README.md | sed 's/^- `[^`]*` ([^)]*)//')
done

sed -i 's/    sheet.Show();/    sheet.Show();\n    Grid().Hide();/' app/main.cpp
expect 1 '-- `Grid` (`core/grid.h`), the table of cells: `Count`, `Hide`.' "Grid::Hide gains a caller" \
    -- python3 "$check" --root "$tree"
expect 1 '+- `Grid` (`core/grid.h`), the table of cells: `Count`.' "the line as it should be" \
    -- python3 "$check" --root "$tree"
expect 0 "lists 2 groups" "--write again" -- python3 "$check" --root "$tree" --write
expect 0 "lists the 2 groups" "the list is current again" -- python3 "$check" --root "$tree"

sed -i '/uncalled: end/d' README.md
expect 2 "README.md has no list between the markers" "a README without the end marker" \
    -- python3 "$check" --root "$tree"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
