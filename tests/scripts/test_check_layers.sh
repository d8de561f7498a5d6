#!/usr/bin/env bash
# The layer check on the tree itself, and on small trees of its own: one whose includes run downward
# passes, one with an upward include planted fails and names the include, one without a layers
# block cannot be judged.
set -u
check=$1
repo=$2
failures=0
expect() {  # expect <exit status> <text in the output or ""> <what> -- <command...>
    local want=$1 text=$2 what=$3; shift 4
    local out status
    out=$("$@" 2>&1); status=$?
    if [ "$status" -ne "$want" ]; then
        echo "FAIL $what: exit $status, not $want"; echo "$out"; failures=$((failures + 1))
    elif [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
        echo "FAIL $what: no \"$text\" in:"; echo "$out"; failures=$((failures + 1))
    else
        echo "ok   $what"
    fi
}

expect 0 "every include runs downward" "the tree as it stands" -- python3 "$check" --root "$repo"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/low" "$tree/mid/sub" "$tree/high" "$tree/tests"
cat > "$tree/ARCHITECTURE.md" <<'MD'
# Layers
```layers
low
mid high/iface
high
```
MD
printf '#pragma once\n' > "$tree/low/a.h"
printf '#include "low/a.h"\n#include <vector>\n' > "$tree/mid/sub/b.h"
printf '#pragma once\n' > "$tree/high/iface.h"
printf '#include "mid/sub/b.h"\n#include "high/iface.h"\n' > "$tree/high/c.cpp"
printf '#include "high/c.cpp"\n' > "$tree/tests/t.cpp"
expect 0 "every include runs downward" "downward includes and an interface in a lower layer" -- \
    python3 "$check" --root "$tree"

printf '#include "high/iface.h"\n' > "$tree/mid/d.cpp"
expect 0 "" "a lower layer reaching the interface it owns" -- python3 "$check" --root "$tree"

printf '#include "low/a.h"\n  #  include "high/c.cpp"\n' > "$tree/low/planted.cpp"
expect 1 "low/planted.cpp:2: includes high/c.cpp, layer 3 (high), from layer 1 (low)" \
    "an upward include planted" -- python3 "$check" --root "$tree"
rm "$tree/low/planted.cpp"

printf '#include <mid/sub/b.h>\n' > "$tree/low/angle.h"
expect 1 "low/angle.h:1: includes mid/sub/b.h" "an upward include in angle brackets" -- \
    python3 "$check" --root "$tree"
rm "$tree/low/angle.h"

printf '# Layers\n' > "$tree/ARCHITECTURE.md"
expect 2 "no \`\`\`layers block" "no layer order" -- python3 "$check" --root "$tree"

# The same upward include planted in a copy of the real order and tree.
copy=$(mktemp -d)
trap 'rm -rf "$tree" "$copy"' EXIT
cp "$repo/ARCHITECTURE.md" "$copy/"
mkdir -p "$copy/geometry"
printf '#include "load_dialogs/dlg_last.h"\n' > "$copy/geometry/planted.h"
expect 1 "geometry/planted.h:1: includes load_dialogs/dlg_last.h" "an upward include into the dialogs" -- \
    python3 "$check" --root "$copy"
mkdir -p "$copy/base"
printf '#include "services/folders.h"\n' > "$copy/base/planted.h"
expect 1 "base/planted.h:1: includes services/folders.h" "the helpers below the platform reaching the services over it" -- \
    python3 "$check" --root "$copy"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
