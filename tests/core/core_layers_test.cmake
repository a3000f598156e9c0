# The include check of the core's layers: the real core passes it, and a small
# core with one include of each kind passes or fails it as the layers say.
#
#   cmake -DCHECK=<CheckCoreLayers.cmake> -DRULES=<core_layers.cmake>
#         -DCORE=<the core folder> -DWORK=<scratch folder> -P core_layers_test.cmake

cmake_minimum_required(VERSION 3.25)

set(failures 0)

# Runs the check on `core`; sets `code` and `output` in the caller.
function(run_check core)
  execute_process(COMMAND ${CMAKE_COMMAND} -DCORE=${core} -DRULES=${RULES} -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(code ${result} PARENT_SCOPE)
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()

function(fail what)
  message(SEND_ERROR "FAILED: ${what}")
  math(EXPR count "${failures} + 1")
  set(failures ${count} PARENT_SCOPE)
endfunction()

run_check(${CORE})
if(NOT code EQUAL 0)
  fail("the real core breaks its layers:\n${output}")
endif()

# Each case: a file of a small core, the include it holds, and whether the
# check must pass. A failing case's message must name the file, the include and
# the folders the file's folder may include.
set(cases
  "store/catalogue.cpp|core/io/path.h|pass|"
  "store/catalogue.cpp|core/store/filelist.h|pass|"
  "similar/similar_passages.cpp|core/io/read_only_file.h|pass|"
  "panel_model/hit_list.cpp|core/similar/similar_passages.h|pass|"
  "writer/kana.cpp|core/dictionary/character_dictionary.h|pass|"
  "store/collection_manifest.cpp|core/search/index_format.h|fail|core/{common, encoding, io, store}"
  "search/index.cpp|core/similar/similar_passages.h|fail|core/{common, encoding, io, search, store}"
  "io/path.cpp|core/encoding/utf8.h|fail|core/{common, io}"
  "common/data_fault.h|core/io/path.h|fail|core/{common}"
  "vertical/vertical_layout.cpp|core/search/index.h|fail|core/{common, encoding, io, store, vertical}"
  "panel_model/hit_list.cpp|core/writer/index_writer.h|fail|core/{"
  "search/index.cpp|core/panel_model/hit_list.h|fail|core/{"
  "store/filelist.cpp|tools/builder/utf8.h|fail|only the core and system headers"
  "sideways/page.cpp|core/io/path.h|fail|core/sideways is no layer"
)

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 included)
  list(GET fields 2 verdict)
  list(GET fields 3 told)
  set(tree ${WORK}/core)
  file(REMOVE_RECURSE ${tree})
  # A file that breaks no rule beside the one under test, so that only it can
  # make the check fail.
  file(WRITE ${tree}/io/path.h "#pragma once\n#include <string>\n")
  get_filename_component(folder ${file} DIRECTORY)
  file(WRITE ${tree}/${file}
       "// ${case}\n#include \"core/${folder}/own.h\"\n#  include \"${included}\"  // under test\n"
       "// #include \"tools/commented_out.h\"\n")
  run_check(${tree})
  if(verdict STREQUAL "pass")
    if(NOT code EQUAL 0)
      fail("${file} including ${included} must pass:\n${output}")
    endif()
    continue()
  endif()
  if(code EQUAL 0)
    fail("${file} including ${included} must fail")
  endif()
  string(FIND "${output}" "core/${file}" at_file)
  if(at_file EQUAL -1)
    fail("the failure of ${file} names it:\n${output}")
  endif()
  string(FIND "${output}" "\"${included}\"" at_include)
  if(at_include EQUAL -1 AND NOT told MATCHES "no layer")
    fail("the failure of ${file} names ${included}:\n${output}")
  endif()
  string(FIND "${output}" "${told}" at_rule)
  if(at_rule EQUAL -1)
    fail("the failure of ${file} says \"${told}\":\n${output}")
  endif()
endforeach()

# Every fault is told, not only the first.
file(REMOVE_RECURSE ${WORK}/core)
file(WRITE ${WORK}/core/store/a.cpp "#include \"core/search/index.h\"\n")
file(WRITE ${WORK}/core/io/b.cpp "#include \"core/store/filelist.h\"\n")
run_check(${WORK}/core)
string(FIND "${output}" "core/store/a.cpp" at_a)
string(FIND "${output}" "core/io/b.cpp" at_b)
if(code EQUAL 0 OR at_a EQUAL -1 OR at_b EQUAL -1)
  fail("two upward includes fail the check, and both are told:\n${output}")
endif()
file(REMOVE_RECURSE ${WORK}/core)

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()
