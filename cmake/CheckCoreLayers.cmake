# Fails when a file of the core includes a folder its own folder's library does
# not link, directly or through another, or anything outside the core.
#
#   cmake -DCORE=<the core folder> -DRULES=<core_layers.cmake> -P CheckCoreLayers.cmake
#
# RULES sets QUILLWEN_CORE_FOLDERS and, for each folder F, QUILLWEN_CORE_LINKS_F:
# the folders F's library links directly (core/CMakeLists.txt writes it). Every
# project header is included by its path from the project root, so the folder
# an include reaches is its second component: #include "core/store/filelist.h".

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED CORE OR NOT DEFINED RULES)
  message(FATAL_ERROR "usage: cmake -DCORE=<folder> -DRULES=<file> -P CheckCoreLayers.cmake")
endif()
include(${RULES})

# The folders each one may include: itself and everything below it.
foreach(folder IN LISTS QUILLWEN_CORE_FOLDERS)
  set(reach ${folder})
  set(todo ${QUILLWEN_CORE_LINKS_${folder}})
  while(todo)
    list(POP_FRONT todo next)
    if(NOT next IN_LIST reach)
      list(APPEND reach ${next})
      list(APPEND todo ${QUILLWEN_CORE_LINKS_${next}})
    endif()
  endwhile()
  list(SORT reach)
  set(reach_${folder} ${reach})
endforeach()

set(faults)
# One fault, its text given in pieces.
function(add_fault)
  string(CONCAT text ${ARGN})
  set(faults ${faults} "${text}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${CORE} ${CORE}/*.h ${CORE}/*.cpp)
list(SORT files)
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" folder "${file}")
  if(folder STREQUAL file)
    add_fault("core/${file} stands in no layer's folder")
    continue()
  endif()
  if(NOT folder IN_LIST QUILLWEN_CORE_FOLDERS)
    add_fault("core/${file}: core/${folder} is no layer: give it a library in "
              "core/CMakeLists.txt and list it in QUILLWEN_CORE_LAYERS")
    continue()
  endif()
  file(STRINGS ${CORE}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
    if(NOT included MATCHES "/")
      continue()  # beside the file: its own folder
    endif()
    if(NOT included MATCHES "^core/([^/]+)/")
      add_fault("core/${file} includes \"${included}\": the core includes only the "
                "core and system headers")
      continue()
    endif()
    set(target ${CMAKE_MATCH_1})
    if(NOT target IN_LIST reach_${folder})
      string(REPLACE ";" ", " allowed "${reach_${folder}}")
      add_fault("core/${file} includes \"${included}\": core/${folder} may include "
                "only core/{${allowed}} (its library's links)")
    endif()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  string(REPLACE ";" "\n  " listed "${faults}")
  message(FATAL_ERROR "${count} include(s) against the core's layers:\n  ${listed}")
endif()
