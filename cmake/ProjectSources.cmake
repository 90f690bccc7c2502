# The standard headers most sources include, precompiled once per library
# and test program when VARENTOLIO_PCH is on; the window layer and its tests
# add the toolkit's most included headers, the test programs the test
# framework's.
set(PROJECT_PCH_HEADERS <algorithm> <array> <cmath> <cstdint> <cstdlib> <cstring> <functional> <map> <memory>
                        <optional> <set> <string> <string_view> <utility> <vector>)
set(PROJECT_UI_PCH_HEADERS <wx/app.h> <wx/button.h> <wx/checkbox.h> <wx/choice.h> <wx/dcclient.h> <wx/dialog.h>
                           <wx/docview.h> <wx/frame.h> <wx/listbox.h> <wx/menu.h> <wx/sizer.h> <wx/stattext.h>
                           <wx/textctrl.h>)
set(PROJECT_TEST_PCH_HEADERS <filesystem> <fstream> <gtest/gtest.h>)

# project_layer(NAME DIRS dir... [DEPS lib...] [EXCLUDE dir...])
# Builds a static library from every .cpp below the given folders (those under a
# "ui" folder excepted). A layer with no sources yet is an interface library, so
# later layers can already name it.
function(project_layer name)
  cmake_parse_arguments(L "" "" "DIRS;DEPS;EXCLUDE" ${ARGN})
  set(srcs "")
  foreach(d IN LISTS L_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "/ui/")
  foreach(x IN LISTS L_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${x}/")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC project_options ${L_DEPS})
    if(VARENTOLIO_PCH)
      target_precompile_headers(${name} PRIVATE ${PROJECT_PCH_HEADERS})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE project_options ${L_DEPS})
  endif()
endfunction()

# project_program(NAME SOURCES... LIBS lib...): an executable listed by run.sh.
function(project_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_property(GLOBAL APPEND PROPERTY VARENTOLIO_PROGRAMS ${name})
endfunction()
