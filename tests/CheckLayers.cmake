# Checks that every source of a core layer includes only its own folder and the layers it may
# use (the table src/CMakeLists.txt writes to build/layers/rules.cmake): an include of a layer
# above is reported with its file and line, and the check fails.
#
#   cmake -DSOURCE_DIR=src -DRULES=build/layers/rules.cmake -P tests/CheckLayers.cmake
cmake_minimum_required(VERSION 3.22)
include(${RULES})

set(folders)
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(entry ${entries})
  if(IS_DIRECTORY ${SOURCE_DIR}/${entry})
    list(APPEND folders ${entry})
  endif()
endforeach()

set(faults 0)
set(checked 0)
foreach(layer ${folders})
  if(NOT DEFINED KORVEL_LAYER_SEES_${layer})
    continue()  # not a layer of the core (app, the GUI)
  endif()
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  # A layer's windows (LAYER/ui/) are compiled into the GUI, not into the core.
  list(FILTER files EXCLUDE REGEX "^${SOURCE_DIR}/${layer}/ui/")
  foreach(file ${files})
    math(EXPR checked "${checked} + 1")
    # The core knows no window: not one Qt header.
    file(STRINGS ${file} qt_includes REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
    if(qt_includes)
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
      message(SEND_ERROR "${shown}: layer ${layer} includes Qt (${qt_includes})")
      math(EXPR faults "${faults} + 1")
    endif()
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
      string(REGEX MATCH "^[^/]+" folder "${included}")
      if(NOT included MATCHES "/" OR NOT folder IN_LIST folders)
        continue()  # a file beside this one, or outside src/
      endif()
      if(NOT folder IN_LIST KORVEL_LAYER_SEES_${layer})
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        message(SEND_ERROR "${shown}: layer ${layer} includes \"${included}\" "
                           "(it may use: ${KORVEL_LAYER_SEES_${layer}})")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source of a layer found below ${SOURCE_DIR}")
endif()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) of a layer above")
endif()
message(STATUS "${checked} files of the core layers include only what they may")
