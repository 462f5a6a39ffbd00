# Checks that every source of a core layer includes only its own folder and the layers it may
# use, and that every window includes only the core and the window layers below its own (the
# tables src/CMakeLists.txt writes to build/layers/rules.cmake): an include of a layer above
# is reported with its file and the include, and the check fails.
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

# The includes in quotes of `file` that name a folder of src/ ("layer/File.h"): in `out`.
function(src_includes file out)
  set(found)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    string(REGEX MATCH "^[^/]+" folder "${included}")
    if(included MATCHES "/" AND folder IN_LIST folders)
      list(APPEND found ${included})  # not a file beside this one, nor one outside src/
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The window layer an include names ("users/ui/UserEditor.h": users/ui), or empty.
function(window_layer_of included out)
  set(layer "")
  foreach(candidate ${KORVEL_GUI_LAYERS})
    string(FIND "${included}" "${candidate}/" at)
    if(at EQUAL 0)
      set(layer ${candidate})
    endif()
  endforeach()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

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
    src_includes(${file} includes)
    foreach(included ${includes})
      string(REGEX MATCH "^[^/]+" folder "${included}")
      window_layer_of(${included} window_layer)
      if(window_layer OR NOT folder IN_LIST KORVEL_LAYER_SEES_${layer})
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        message(SEND_ERROR "${shown}: layer ${layer} includes \"${included}\" "
                           "(it may use: ${KORVEL_LAYER_SEES_${layer}})")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

# The windows' layers (ui, LAYER/ui): the whole core, and the window layers below their own;
# never a window layer above, nor a folder of src/ that is neither (the programs).
set(gui_checked 0)
foreach(layer ${KORVEL_GUI_LAYERS})
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(file ${files})
    math(EXPR gui_checked "${gui_checked} + 1")
    src_includes(${file} includes)
    foreach(included ${includes})
      string(REGEX MATCH "^[^/]+" folder "${included}")
      window_layer_of(${included} window_layer)
      if(window_layer)
        if(window_layer IN_LIST KORVEL_GUI_SEES_${layer})
          continue()
        endif()
      elseif(DEFINED KORVEL_LAYER_SEES_${folder})
        continue()  # the core
      endif()
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
      message(SEND_ERROR "${shown}: the windows of ${layer} include \"${included}\" "
                         "(they may use the core and: ${KORVEL_GUI_SEES_${layer}})")
      math(EXPR faults "${faults} + 1")
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source of a layer found below ${SOURCE_DIR}")
endif()
if(KORVEL_GUI_LAYERS AND gui_checked EQUAL 0)
  message(FATAL_ERROR "no window of the layers ${KORVEL_GUI_LAYERS} found below ${SOURCE_DIR}")
endif()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) of a layer above")
endif()
message(STATUS "${checked} files of the core layers and ${gui_checked} of the windows' layers "
               "include only what they may")
