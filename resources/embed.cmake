# Writes the files below BASE into one C++ source as raw string literals, so that the dialog
# templates and the string table travel inside the program and need no lookup at run time.
# cmake -DOUT=file.cpp -DBASE=folder -DFILES="a;b" -P embed.cmake
set(body "// Generated from resources/ by embed.cmake: do not edit.\n#include \"resources/embedded.h\"\n\nnamespace {\n\nconstexpr EmbeddedFile kFiles[] = {\n")
foreach(f IN LISTS FILES)
  file(READ ${BASE}/${f} content)
  string(FIND "${content}" ")QOR_EMBED\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${f} holds the embedding delimiter")
  endif()
  string(APPEND body "    {\"${f}\", R\"QOR_EMBED(${content})QOR_EMBED\"},\n")
endforeach()
string(APPEND body "};\n\n}  // namespace\n\nstd::span<const EmbeddedFile> EmbeddedResourceFiles()\n{\n    return kFiles;\n}\n")
# Only a changed text touches the file, so an unchanged build stays unchanged.
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL body)
  file(WRITE ${OUT} "${body}")
endif()
