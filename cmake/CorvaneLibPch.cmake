# The sanitizer trees compile each larger library with a precompiled header of the standard
# headers its sources include most (lib_pch.h): parsing those is about a third of compiling a
# typical library source there. Each library makes its own header, with its own options (a
# shared library's and a program's code differ in position independence, a threaded one in
# its defines), so only libraries with enough C++ sources to repay it take one. The product
# tree compiles its libraries as users get them, without.
if(CORVANE_ASAN OR CORVANE_TSAN)
  set(corvane_lib_pch_default ON)
else()
  set(corvane_lib_pch_default OFF)
endif()
option(CORVANE_LIB_PCH "Compile the larger libraries with a precompiled header of standard headers"
       ${corvane_lib_pch_default})
set(CORVANE_LIB_PCH_MIN_SOURCES 8 CACHE STRING "C++ sources a library needs to take the precompiled header")

function(_corvane_targets_of dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _corvane_targets_of(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every library of the tree with enough C++ sources the header; called once all folders
# are added.
function(corvane_add_lib_pch)
  if(NOT CORVANE_LIB_PCH)
    return()
  endif()
  _corvane_targets_of(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    list(LENGTH sources count)
    if(count LESS CORVANE_LIB_PCH_MIN_SOURCES)
      continue()
    endif()
    target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${CMAKE_SOURCE_DIR}/cmake/lib_pch.h>")
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Xclang -fno-pch-timestamp>)
    endif()
    corvane_pch_compile_options(${target})
    # The sanitizer trees' build dates and times, which ccache's sloppiness may keep, are never shown.
    corvane_pch_launcher(${target})
  endforeach()
endfunction()
