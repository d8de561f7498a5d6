#!/usr/bin/env bash
# The layer check on the tree itself, and on small trees of its own: one whose includes and links run
# downward passes; an upward include, an include between two folders of one line and a link to a
# higher layer, each planted, fail and are named; one without a layers block cannot be judged. The
# ways around the include folders and the link check, each planted in a copy of the real order, fail
# too; and a layer's include folder of the build lets the compiler find no header above it.
set -u
check=$1
repo=$2
views=${3:+$(cd "$3" && pwd)}
source "$(dirname "$0")/expect.sh"

expect 0 "every include and link runs downward" "the tree as it stands" -- python3 "$check" --root "$repo"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/low" "$tree/mid/sub" "$tree/side" "$tree/high" "$tree/tests"
cat > "$tree/ARCHITECTURE.md" <<'MD'
# Layers
```layers
low
mid side high/iface
high
```
MD
printf '#pragma once\n' > "$tree/low/a.h"
printf '#include "low/a.h"\n#include <vector>\n' > "$tree/mid/sub/b.h"
printf '#pragma once\n' > "$tree/high/iface.h"
printf '#include "mid/sub/b.h"\n#include "high/iface.h"\n' > "$tree/high/c.cpp"
printf '#include "high/c.cpp"\n' > "$tree/tests/t.cpp"
expect 0 "every include and link runs downward" "downward includes and an interface in a lower layer" -- \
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

printf '#include "mid/sub/b.h"\n' > "$tree/side/beside.cpp"
expect 1 "side/beside.cpp:1: includes mid/sub/b.h, layer 2 (mid), from the same line (side)" \
    "an include between two folders of one line" -- python3 "$check" --root "$tree"
rm "$tree/side/beside.cpp"

# Targets stand in the layer of the sources they name, else of their folder; a link is judged
# wherever it is written, and names that are no target of the tree pass.
printf 'add_library(low_lib STATIC a.cpp)\n' > "$tree/low/CMakeLists.txt"
printf 'add_library(iface_lib INTERFACE iface.h)\n' > "$tree/high/iface.cmake"
cat > "$tree/high/CMakeLists.txt" <<'CM'
add_library(high_lib SHARED c.cpp)
# target_link_libraries(low_lib PRIVATE high_lib) in a comment is no link
target_link_libraries(high_lib
  PUBLIC low_lib $<BUILD_INTERFACE:iface_lib> Qt6::Widgets
  PRIVATE ${CMAKE_DL_LIBS})
CM
printf 'add_library(mid_lib STATIC sub/b.h)\ntarget_link_libraries(mid_lib PUBLIC iface_lib low_lib)\n' \
    > "$tree/mid/CMakeLists.txt"
expect 0 "every include and link runs downward" "links downward and to an interface in a lower layer" -- \
    python3 "$check" --root "$tree"

printf 'target_link_libraries(low_lib PRIVATE m high_lib)\n' >> "$tree/high/CMakeLists.txt"
expect 1 "high/CMakeLists.txt:6: links low_lib to high_lib, layer 3 (high), from layer 1 (low)" \
    "a link to a higher layer planted in the higher folder" -- python3 "$check" --root "$tree"
sed -i '$d' "$tree/high/CMakeLists.txt"

printf 'add_library(side_lib STATIC x.cpp)\ntarget_link_libraries(side_lib PUBLIC mid_lib)\n' \
    > "$tree/side/CMakeLists.txt"
expect 1 "side/CMakeLists.txt:2: links side_lib to mid_lib, layer 2 (mid), from the same line (side)" \
    "a link between two folders of one line" -- python3 "$check" --root "$tree"
rm "$tree/side/CMakeLists.txt"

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

# The module library declared beside the document and linked from the dialogs above it.
mkdir -p "$copy/host" "$copy/load_dialogs"
cp "$repo/load_dialogs/CMakeLists.txt" "$copy/load_dialogs/"
printf 'add_library(PevaPlanted SHARED module_entry.cpp)\n' > "$copy/host/CMakeLists.txt"
printf 'target_link_libraries(PevaPlanted PRIVATE qor_load_dialogs)\n' >> "$copy/load_dialogs/CMakeLists.txt"
expect 1 "links PevaPlanted to qor_load_dialogs" "a host target linked to the dialogs" -- \
    python3 "$check" --root "$copy"

# Ways around the include folders and the link check, each planted on its own in a fresh copy of the
# real order: the host's document reached from the values below it.
fresh() {
    rm -rf "$copy"; mkdir -p "$copy/cmake" "$copy/values" "$copy/geometry" "$copy/host" "$copy/sketches" \
        "$copy/load_dialogs"
    cp "$repo/ARCHITECTURE.md" "$copy/"
    cp "$repo/cmake/Qor.cmake" "$copy/cmake/"
    for folder in values sketches load_dialogs; do cp "$repo/$folder/CMakeLists.txt" "$copy/$folder/"; done
    printf '#pragma once\n' > "$copy/host/last_data.h"
    printf '#pragma once\n' > "$copy/load_dialogs/last_dlg.h"
    printf '#include "load_dialogs/last_dlg.h"\n' > "$copy/load_dialogs/last_dlg.cpp"
}
fresh
expect 0 "every include and link runs downward" "the copy as it stands" -- python3 "$check" --root "$copy"

printf '#include "../host/last_data.h"\n' > "$copy/values/planted.cpp"
expect 1 'values/planted.cpp:1: includes ../host/last_data.h through ".."' "an include climbing with .." -- \
    python3 "$check" --root "$copy"

fresh
printf '#define PLANTED_HEADER "load_dialogs/last_dlg.h"\n#include PLANTED_HEADER\n' > "$copy/geometry/planted.h"
expect 1 "geometry/planted.h:2: includes through a macro (PLANTED_HEADER)" "an include through a macro" -- \
    python3 "$check" --root "$copy"

fresh
printf '#include "load_dialogs/last_dlg.h"\n' > "$copy/geometry/planted.inl"
expect 1 "geometry/planted.inl:1: includes load_dialogs/last_dlg.h" "an upward include in an .inl file" -- \
    python3 "$check" --root "$copy"

fresh
printf 'target_link_libraries(qor_values PRIVATE PevaDoc)\n' >> "$copy/values/CMakeLists.txt"
expect 1 "links qor_values to PevaDoc" "a link to the library qor_shared_layers declares" -- \
    python3 "$check" --root "$copy"

fresh
printf 'set(PLANTED_LIBS qor_load_dialogs)\ntarget_link_libraries(qor_values PRIVATE ${PLANTED_LIBS})\n' \
    >> "$copy/values/CMakeLists.txt"
expect 1 "links qor_values to qor_load_dialogs" "a link through a variable" -- python3 "$check" --root "$copy"

fresh
printf 'target_include_directories(qor_values PRIVATE ${CMAKE_SOURCE_DIR}/load_dialogs)\n' \
    >> "$copy/values/CMakeLists.txt"
printf '#include "last_dlg.h"\n' > "$copy/values/planted.cpp"
expect 1 "adds the include folder \${CMAKE_SOURCE_DIR}/load_dialogs" "an include folder of the tree added" -- \
    python3 "$check" --root "$copy"
expect 1 "values/planted.cpp:1: includes last_dlg.h without its folder, a file of load_dialogs" \
    "a bare include found through it" -- python3 "$check" --root "$copy"

fresh
printf 'target_sources(qor_values PRIVATE ../load_dialogs/last_dlg.cpp)\n' >> "$copy/values/CMakeLists.txt"
expect 1 "qor_values names ../load_dialogs/last_dlg.cpp, a file of another folder" \
    "a source of another folder" -- python3 "$check" --root "$copy"

# The compiler: a layer's include folder of the build holds its own layer and the layers below only.
if [ -n "$views" ]; then
    probe() {  # probe <view> <header>: whether the preprocessor finds the header through the view alone
        (cd "$tree" && printf '#if !__has_include("%s")\n#error not found\n#endif\n' "$2" |
            c++ -E -P -nostdinc -I "$views/$1" -x c++ - >/dev/null 2>&1)
    }
    expect 0 "" "the values' own header found through their include folder" -- probe values values/cdouble.h
    expect 0 "" "a header of a lower layer found" -- probe values base/numtext.h
    expect 1 "" "the host's document not found from the values" -- probe values host/last_data.h
    expect 1 "" "the quanto library not found from the platform beside it" -- probe platform suite/quanto/quanto.h
    expect 0 "" "the calculation core found from the output" -- probe suite_pevaout suite/pevacalc/core/calc_common.h
    expect 1 "" "the calculation not found from the output under it" -- probe suite_pevaout suite/pevacalc/load_position.h
fi

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
