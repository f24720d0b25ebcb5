# Includes are written from the source root ("platform/print_dialog/print_dialog.h"),
# and a header is found only by code that links the library listing it: each
# library publishes the headers among its sources in an include folder of its
# own in the build tree, as one-line forwarding headers under their path from
# the root. A header in the including file's own folder is included by its
# bare name.

# The libraries defined in dir and below it.
function(kit_libraries_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(libraries)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC|SHARED|OBJECT|INTERFACE)_LIBRARY$")
      list(APPEND libraries ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    kit_libraries_below(${subdir} below)
    list(APPEND libraries ${below})
  endforeach()
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()

function(kit_publish_headers target)
  get_target_property(sources ${target} SOURCES)
  if(NOT sources)
    return()
  endif()
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(type ${target} TYPE)
  set(include_dir ${CMAKE_BINARY_DIR}/include/${target})
  set(published FALSE)
  foreach(source ${sources})
    if(NOT source MATCHES "\\.h$")
      continue()
    endif()
    get_filename_component(header ${source} ABSOLUTE BASE_DIR ${source_dir})
    file(RELATIVE_PATH from_root ${PROJECT_SOURCE_DIR} ${header})
    if(from_root MATCHES "^\\.\\./")
      continue()  # generated in the build tree
    endif()
    file(CONFIGURE OUTPUT ${include_dir}/${from_root}
         CONTENT "#pragma once\n#include \"${header}\"\n" @ONLY)
    set(published TRUE)
  endforeach()
  if(NOT published)
    return()
  endif()
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${include_dir})
  else()
    target_include_directories(${target} PUBLIC ${include_dir})
  endif()
endfunction()

# Called once, after every folder has added its targets.
function(kit_publish_all_headers)
  kit_libraries_below(${PROJECT_SOURCE_DIR} libraries)
  foreach(library ${libraries})
    kit_publish_headers(${library})
  endforeach()
endfunction()
