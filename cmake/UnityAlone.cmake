# Sources compiled on their own instead of in a unity batch (paths from the source root). Each one
# defines file-local names (anonymous namespace, static, Qt keyword clash) that another source of
# the same target also defines, or holds a class whose member type is file-local (GCC warns about
# that once the file is included by the batch). A new clash shows as a "redefinition" error in a
# Unity/unity_N_cxx.cxx file: add the second of the two files here. A library source that a test or
# fuzz target compiles once more stays its own archive member, so the library's copy is not linked too.
set(QOR_UNITY_ALONE
  resources/symbol_font.cpp
  platform/os/os_handles.cpp
  platform/rtfout/rtf_output.cpp
  platform/graph/graph_scene3d.cpp
  platform/richedit/rtf_writer.cpp
  platform/sections/kvw_db.cpp
  host/last_data_layout.cpp
  tests/host/test_lastdata.cpp
  tests/profiles/test_mate_handler.cpp
  tests/profiles/test_std_profile.cpp
  tests/suite/pevacalc/test_entry.cpp
  tests/suite/pevacalc/test_entry_snow.cpp
  tests/suite/pevacalc/test_entry_wind.cpp
  tests/suite/pevaout/test_pevaout.cpp
  tests/suite/tektra/test_calc_pictures.cpp
  host/prog_db.cpp
  host/site_values.cpp
  ui_framework/progress_dlg.cpp
  load_dialogs/output_control_dlg.cpp
  load_dialogs/last_wind_dlg.cpp
  formula_editor/ipra_sub_dlg_menu.cpp
  formula_editor/macro_dlg.cpp
  formula_editor/mat_import_dlg.cpp
  formula_editor/search_dlgs.cpp
  formula_editor/settings_dlg.cpp
  formula_editor/symbol_dlg.cpp
  suite/pevacalc/single_component.cpp
  suite/pevacalc/core/earth.cpp
  tests/painter/test_poly_field_more.cpp
  tests/painter/test_symbols.cpp
  tests/painter/test_tubes.cpp
  tests/sketches/test_result_sketches.cpp
  tests/load_dialogs/test_last_wind_last.cpp
  tests/suite/pevacalc/test_wind.cpp
)

# Source properties belong to the folder that adds the file to a target, and some files are added
# by more than one folder (tests and fuzz targets compile single library sources): the property is
# set in every folder of the build.
function(qor_unity_alone_apply)
  set(dirs ${CMAKE_SOURCE_DIR})
  set(all)
  while(dirs)
    list(POP_FRONT dirs dir)
    list(APPEND all ${dir})
    get_property(sub DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${sub})
  endwhile()
  list(TRANSFORM QOR_UNITY_ALONE PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE files)
  set_source_files_properties(${files} DIRECTORY ${all} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
