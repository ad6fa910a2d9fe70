# Each larger library is compiled with a precompiled header of the standard headers its sources
# include most (lib_pch.h): parsing those is a third to a half of compiling a typical library
# source. Each library makes its own header, with its own options (a shared library's and a
# program's code differ in position independence, a threaded one in its defines), so only
# libraries with enough C++ sources to repay it take one. ccache caches a source compiled with a
# precompiled header only when told to ignore __DATE__ and __TIME__, so no such source uses them:
# the build's date comes from base/build_stamp.h, compiled outside these targets.
#
# gcc 12 reports a few std::string copies inlined from a precompiled header as out of bounds,
# which it does not report when the same source includes the headers itself (gone in gcc 13).
# A source where it does is compiled without the header, so every warning stays an error for
# all sources: name it with corvane_lib_pch_skip(<source> ...) in its folder.
option(CORVANE_LIB_PCH "Compile the larger libraries with a precompiled header of standard headers" ON)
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
  corvane_pch_header(corvane_lib_pch_header cmake/lib_pch.h)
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
    target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${corvane_lib_pch_header}>")
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Xclang -fno-pch-timestamp>)
    elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # A header gcc cannot take (options that differ) is reported, and the source compiled
      # from the headers themselves.
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-error=invalid-pch>)
    endif()
    corvane_pch_launcher(${target})
  endforeach()
endfunction()

# corvane_lib_pch_skip(<source> ...): sources of this folder compiled without the header (above).
function(corvane_lib_pch_skip)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()
