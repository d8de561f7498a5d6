# Helpers shared by every folder.

# A shared library that lands in the suite folder's lib/.
function(qor_suite_library target)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${QOR_SUITE_DIR}/lib
    INSTALL_RPATH "$ORIGIN"
    BUILD_RPATH "$ORIGIN")
endfunction()

# An executable that lands in the suite folder's bin/ and finds its libraries in ../lib.
function(qor_suite_program target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${QOR_SUITE_DIR}/bin
    BUILD_RPATH "$ORIGIN/../lib"
    INSTALL_RPATH "$ORIGIN/../lib")
endfunction()

# qor_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [UI])
# One GoogleTest program, run by ctest under the German locale. UI tests get a main that
# creates the QApplication first (offscreen); plain tests get a main that sets the locale
# from the environment, as the QApplication does in the real host.
function(qor_add_test name)
  cmake_parse_arguments(T "UI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  _qor_test_compile_flags(${name})
  if(T_UI)
    target_link_libraries(${name} PRIVATE qor_test_ui_main)
  else()
    target_link_libraries(${name} PRIVATE qor_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Linked at a fixed address: the loader then has no relocation to apply per pointer in the program's
  # data. Under the sanitizers each global carries a record of pointers, and those relocations were a
  # third of every test program's size on disk (gigabytes for all of them).
  target_link_options(${name} PRIVATE -no-pie)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "LC_ALL=de_DE.UTF-8;QT_QPA_PLATFORM=offscreen;QOR_HEADLESS=1;QOR_SOURCE_DIR=${CMAKE_SOURCE_DIR};QOR_SUITE_DIR=${QOR_SUITE_DIR}")
  set_property(GLOBAL APPEND PROPERTY QOR_TEST_PROGRAMS ${name})
  # QOR_TEST_COSTS (tests/CMakeLists.txt): the long tests start first.
  list(FIND QOR_TEST_COSTS ${name} at)
  if(at GREATER -1)
    math(EXPR at "${at} + 1")
    list(GET QOR_TEST_COSTS ${at} cost)
    set_tests_properties(${name} PROPERTIES COST ${cost})
  endif()
endfunction()

# The flags every test program and the makers of their precompiled headers share.
function(_qor_test_compile_flags target)
  # The code under test is built as configured; the test programs themselves without optimisation,
  # which takes a third less compile time and changes nothing they check.
  target_compile_options(${target} PRIVATE -O0)
  # Some libraries the tests link give it to their users, the others use no keyword either: all tests
  # set it, so that one precompiled header serves them all.
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

# Each test program reads the standard library, GoogleTest and Qt
# from a precompiled header instead of parsing them in each of its unity batches, most of their
# compile time. GCC uses a precompiled header only in a compilation with the macros it was made with
# and the same position-independent code, so there are two: one for the programs that reach Qt's GUI
# module, made with the macros Qt gives all of them, and one for the programs without Qt; a program
# that reaches Qt Core alone gets none. The headers the tests include stay in their sources: the
# unity batches hide a missing one already.
# qor_test_pch_makers() defines the two makers.
function(qor_test_pch_makers)
  set(std <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
    <functional> <map> <memory> <optional> <set> <sstream> <string> <string_view> <utility> <vector>)
  # QtTest stays out: its header reads the test folder's macros (QT_TESTCASE_BUILDDIR), which differ.
  set(qt <QApplication> <QByteArray> <QCheckBox> <QColor> <QComboBox> <QDialog> <QFont> <QImage>
    <QLabel> <QLineEdit> <QMenu> <QMessageBox> <QPainter> <QPushButton> <QRadioButton> <QString>
    <QStringList> <QTextBlock> <QTextCharFormat> <QTextCursor> <QTextDocument> <QTextTable> <QTimer>
    <QTreeWidget> <QWidget>)
  # The makers' own source is empty: only their precompiled headers are used. It must not skip the
  # header, or CMake makes none for the maker.
  set(source ${CMAKE_CURRENT_BINARY_DIR}/test_pch.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Makes the test programs' precompiled headers.\n")
  foreach(kind plain qt)
    set(maker qor_test_pch_${kind})
    add_library(${maker} OBJECT ${source})
    set_target_properties(${maker} PROPERTIES UNITY_BUILD OFF)
    _qor_test_compile_flags(${maker})
    target_link_libraries(${maker} PRIVATE GTest::gtest)
    target_precompile_headers(${maker} PRIVATE ${std} <gtest/gtest.h>)
    # CMake (3.25) writes a maker's header only when it generates the build, after it has looked for
    # the header of every program that reuses it: on the first configure of a build folder it would
    # find none. It overwrites this empty stand-in with the header.
    set(header ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${maker}.dir/cmake_pch.hxx)
    if(NOT EXISTS ${header})
      file(WRITE ${header} "")
    endif()
  endforeach()
  # Position-independent as the test programs: an executable's code without Qt, code for a library
  # with Qt (Qt asks for it).
  set_target_properties(qor_test_pch_plain PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(qor_test_pch_plain PRIVATE -fPIE)
  # The GUI module's macros only: a test that does not reach the widgets or QtTest lacks theirs. Their
  # headers define nothing those macros switch.
  target_link_libraries(qor_test_pch_qt PRIVATE Qt6::Gui)
  target_include_directories(qor_test_pch_qt SYSTEM PRIVATE
    $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
  target_precompile_headers(qor_test_pch_qt PRIVATE ${qt})
endfunction()

# qor_test_precompiled_headers(): gives each test program the maker's header that fits it; called once
# every test program is declared.
function(qor_test_precompiled_headers)
  get_property(programs GLOBAL PROPERTY QOR_TEST_PROGRAMS)
  foreach(program IN LISTS programs)
    _qor_reaches_usage(gui ${program} Qt6::Gui)
    _qor_reaches_usage(core ${program} Qt6::Core)
    if(gui)
      target_precompile_headers(${program} REUSE_FROM qor_test_pch_qt)
    elseif(NOT core)
      target_precompile_headers(${program} REUSE_FROM qor_test_pch_plain)
    endif()
    # A header that does not fit is an error, not a silent parse of the text (clang refuses one that
    # does not fit by itself).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${program} PRIVATE -Werror=invalid-pch)
    endif()
  endforeach()
endfunction()

# _qor_reaches_usage(OUT target wanted): whether `target` gets the usage requirements (macros, include
# folders) of the library `wanted`: through its own links and the interfaces of what they link, but
# not through what a library links privately.
function(_qor_reaches_usage out target wanted)
  get_target_property(pending ${target} LINK_LIBRARIES)
  set(seen)
  set(${out} FALSE PARENT_SCOPE)
  while(pending)
    list(POP_FRONT pending lib)
    if(NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(aliased ${lib} ALIASED_TARGET)
    if(aliased)
      set(lib ${aliased})
    endif()
    if(lib STREQUAL wanted)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    get_target_property(interface_links ${lib} INTERFACE_LINK_LIBRARIES)
    if(interface_links)
      list(APPEND pending ${interface_links})
    endif()
  endwhile()
endfunction()

# qor_add_bench(NAME SOURCES ... LIBS ...): a Google Benchmark program for `make bench`.
function(qor_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${B_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# qor_add_fuzzer(NAME SOURCES ... LIBS ...): a libFuzzer target for `make fuzz`.
function(qor_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY QOR_FUZZERS ${name})
endfunction()

# qor_layer_folders(OUT architecture_md): the folders with a CMakeLists.txt, in the order of the
# `layers` block of ARCHITECTURE.md (bottom first, left to right). An entry that is a folder without
# a CMakeLists.txt stands for its subfolders that have one (platform/*); an entry that names files
# by the start of their path is no folder and adds nothing.
function(qor_layer_folders out architecture)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${architecture})
  file(READ ${architecture} text)
  string(REGEX MATCH "```layers[ \t]*\n([^`]*)```" block "${text}")
  if(NOT block)
    message(FATAL_ERROR "${architecture} has no layers block")
  endif()
  string(REGEX REPLACE "#[^\n]*" "" lines "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "[ \t\n]+" ";" entries "${lines}")
  set(folders)
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^/+|/+$" "" entry "${entry}")
    if(entry STREQUAL "")
      continue()
    endif()
    set(dir ${CMAKE_SOURCE_DIR}/${entry})
    if(EXISTS ${dir}/CMakeLists.txt)
      list(APPEND folders ${entry})
    elseif(IS_DIRECTORY ${dir})
      file(GLOB subs LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR} ${dir}/*)
      list(SORT subs)
      foreach(sub IN LISTS subs)
        if(EXISTS ${CMAKE_SOURCE_DIR}/${sub}/CMakeLists.txt)
          list(APPEND folders ${sub})
        endif()
      endforeach()
    endif()
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# qor_shared_layers(TARGET ROOTS lib... [OVER shared...]): a shared library of the suite that holds every
# static library under the given ones, each object whole, so that every library of the suite linking it
# shares the one copy of their code and state (the position document, the settings, the parser, the
# caches). A shared library under them is linked, not taken in: it holds its own code. So are the shared
# libraries of this kind named by OVER: what they hold stays theirs, and this one links them. A static
# one built with hidden symbols would stay in each user, a copy each, and stops the configuration. The
# archives are collected once the whole tree is configured, so a folder configured later is not missed.
function(qor_shared_layers target)
  cmake_parse_arguments(S "" "" "ROOTS;OVER" ${ARGN})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The layers come whole from their archives.\n")
  add_library(${target} SHARED ${source})
  # Users see the roots' headers but link none of their archives: GNU ld can still take a member of an
  # archive later on the link line for a symbol the library defines, a copy of the user's own. Users
  # link it in place of the roots.
  target_link_libraries(${target} PRIVATE ${S_ROOTS})
  target_link_libraries(${target} PUBLIC ${S_OVER})
  foreach(root IN LISTS S_ROOTS)
    target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${root},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:${root},COMPILE_DEFINITIONS>)
  endforeach()
  set_property(TARGET ${target} PROPERTY QOR_LAYER_ROOTS ${S_ROOTS})
  qor_suite_library(${target})
  # A deferred call reads its variables when it runs: the names are written into it now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _qor_shared_layers_link ${target} [[${S_OVER}]] ${S_ROOTS})")
endfunction()

# qor_link_shared_layers(TARGET lib...): links the given libraries of qor_shared_layers first, each
# kept whether the target's own objects call into it or not. The linker drops a library it links "as
# needed" that nothing before it on the line calls yet, and then takes the members of the archives
# later on the line for what it defines: a copy of the layers in the target.
function(qor_link_shared_layers target)
  target_link_libraries(${target} PRIVATE "-Wl,--push-state,--no-as-needed" ${ARGN} "-Wl,--pop-state")
endfunction()

function(_qor_shared_layers_link target over)
  # What the libraries below hold is neither taken in nor walked through.
  set(held)
  foreach(lower IN LISTS over)
    get_target_property(lower_roots ${lower} QOR_LAYER_ROOTS)
    _qor_archives_under(lower_archives "" ${lower_roots})
    list(APPEND held ${lower_archives})
  endforeach()
  _qor_archives_under(libs "${held}" ${ARGN})
  set(archives)
  foreach(lib IN LISTS libs)
    get_target_property(visibility ${lib} CXX_VISIBILITY_PRESET)
    if(visibility STREQUAL "hidden")
      message(FATAL_ERROR "${lib} under ${target} hides its symbols: each library linking it would keep a copy")
    endif()
    list(APPEND archives $<TARGET_FILE:${lib}>)
  endforeach()
  target_link_options(${target} PRIVATE -Wl,--whole-archive ${archives} -Wl,--no-whole-archive)
endfunction()

# The static libraries of the tree under the given ones, those of `held` and what only they reach aside.
function(_qor_archives_under out held)
  set(pending ${ARGN})
  set(seen ${held})
  set(archives)
  while(pending)
    list(POP_FRONT pending lib)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(imported ${lib} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND archives ${lib})
    endif()
    # What a shared library links privately is inside it.
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      get_target_property(links ${lib} LINK_LIBRARIES)
      if(links)
        list(APPEND pending ${links})
      endif()
    endif()
    get_target_property(interface_links ${lib} INTERFACE_LINK_LIBRARIES)
    if(interface_links)
      list(APPEND pending ${interface_links})
    endif()
  endwhile()
  set(${out} ${archives} PARENT_SCOPE)
endfunction()

# qor_layer_include_views(architecture_md): one include folder a layer, under the build folder's
# layer-include/, holding links to the folders of that layer and of the layers below it, and to nothing
# else: the compiler finds no header of a higher layer or of a folder beside it on the same line. Every
# target of a layer's folder gets its layer's folder (qor_layer_includes), none the source root.
function(qor_layer_include_views architecture)
  file(READ ${architecture} text)
  string(REGEX MATCH "```layers[ \t]*\n([^`]*)```" block "${text}")
  string(REGEX REPLACE "#[^\n]*" "" block "${CMAKE_MATCH_1}")
  string(REPLACE "\n" ";" lines "${block}")
  set(entries)
  set(rank 0)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]+" ";" words "${line}")
    set(any FALSE)
    foreach(word IN LISTS words)
      string(REGEX REPLACE "^/+|/+$" "" word "${word}")
      if(NOT word STREQUAL "")
        list(APPEND entries ${word})
        set(rank_${word} ${rank})
        set(any TRUE)
      endif()
    endforeach()
    if(any)
      math(EXPR rank "${rank} + 1")
    endif()
  endforeach()
  set(root ${CMAKE_BINARY_DIR}/layer-include)
  file(REMOVE_RECURSE ${root})
  foreach(entry IN LISTS entries)
    string(REPLACE "/" "_" name "${entry}")
    set(view ${root}/${name})
    set(allowed)
    set(barred)
    foreach(other IN LISTS entries)
      if(other STREQUAL entry OR rank_${other} LESS rank_${entry})
        list(APPEND allowed ${other})
      else()
        list(APPEND barred ${other})
      endif()
    endforeach()
    file(MAKE_DIRECTORY ${view})
    # A folder before the entries inside it, so that a link to it stands for them.
    list(SORT allowed)
    foreach(path IN LISTS allowed)
      _qor_view_place(${view} ${path} "${barred}")
    endforeach()
    set_property(GLOBAL PROPERTY QOR_LAYER_VIEW_${name} ${view})
  endforeach()
  set_property(GLOBAL PROPERTY QOR_LAYER_ENTRIES ${entries})
endfunction()

# Places `path` (from the source root) into `view`: a link to it, or, when a barred entry lies inside
# it, a folder of links to its other parts. A part already placed through a folder above it is left.
function(_qor_view_place view path barred)
  set(above ${path})
  while(above MATCHES "/")
    string(REGEX REPLACE "/[^/]*$" "" above "${above}")
    if(IS_SYMLINK ${view}/${above})
      return()
    endif()
  endwhile()
  if(EXISTS ${view}/${path} OR IS_SYMLINK ${view}/${path})
    return()
  endif()
  set(source ${CMAKE_SOURCE_DIR}/${path})
  if(NOT IS_DIRECTORY ${source})
    # An entry naming files by the start of their path.
    file(GLOB files LIST_DIRECTORIES false ${source}*)
    foreach(file IN LISTS files)
      file(RELATIVE_PATH part ${CMAKE_SOURCE_DIR} ${file})
      _qor_view_place(${view} ${part} "${barred}")
    endforeach()
    return()
  endif()
  set(split FALSE)
  foreach(bar IN LISTS barred)
    string(FIND "${bar}" "${path}/" at)
    if(at EQUAL 0)
      set(split TRUE)
    endif()
  endforeach()
  if(NOT split)
    get_filename_component(parent ${view}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source} ${view}/${path} SYMBOLIC)
    return()
  endif()
  file(MAKE_DIRECTORY ${view}/${path})
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR} ${source}/*)
  foreach(child IN LISTS children)
    set(skip FALSE)
    foreach(bar IN LISTS barred)
      if(child STREQUAL bar OR child MATCHES "^${bar}[.]")
        set(skip TRUE)
      endif()
    endforeach()
    if(NOT skip)
      _qor_view_place(${view} ${child} "${barred}")
    endif()
  endforeach()
endfunction()

# qor_layer_includes(folder): gives every target of `folder` (from the source root) the include folder
# of its layer, the layer of the longest entry the folder starts with.
function(qor_layer_includes folder)
  get_property(entries GLOBAL PROPERTY QOR_LAYER_ENTRIES)
  set(best "")
  foreach(entry IN LISTS entries)
    string(LENGTH "${entry}" length)
    string(LENGTH "${best}" best_length)
    if((folder STREQUAL entry OR folder MATCHES "^${entry}/") AND length GREATER best_length)
      set(best ${entry})
    endif()
  endforeach()
  if(best STREQUAL "")
    return()
  endif()
  string(REPLACE "/" "_" name "${best}")
  get_property(view GLOBAL PROPERTY QOR_LAYER_VIEW_${name})
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR}/${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      target_include_directories(${target} INTERFACE ${view})
    elseif(type MATCHES "LIBRARY$|EXECUTABLE")
      target_include_directories(${target} PUBLIC ${view})
    endif()
  endforeach()
endfunction()
