# corvane_add_gtest(<target> LABEL <module> SOURCES ... [LIBS ...] [PEER [UNDER_TSAN]] [SERIAL] [TIMEOUT s])
#
# Builds one GoogleTest program and registers each of its tests with CTest under the
# module's label. PEER marks tests that start outside programs (ffmpeg, danted, ...); the
# sanitizer trees neither build nor run them, except that UNDER_TSAN lets the ThreadSanitizer
# tree run peer tests whose outside programs are processes of their own and whose process
# holds no uninstrumented library that runs threads (label tsan, which its stage runs beside
# unit). Every test runs with the platform's server nodes kept on
# 127.0.0.1 (CORVANE_OSP_LISTEN_ADDR) and with folders of its own, made fresh when it starts:
# HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and CORVANE_TEST_LOG_DIR (for the logs a library
# writes beside its program) below build/test_home/<test>; XDG_CACHE_HOME is shared. SERIAL keeps the program's tests from running in parallel with
# each other (for tests that share a fixed resource). A test that skips itself (GTEST_SKIP,
# say for want of root) is reported by CTest as skipped, not as passed.
# The test programs share one precompiled header of the test framework and the standard
# headers the tests use most: parsing those is about half of compiling a typical test source.
# The header is built once per tree, by a small program compiled with the options every test
# program gets, and every test program then reuses it (the sanitizer trees' libraries have their
# own, CorvaneLibPch.cmake). Under ccache the test sources keep being cached: ccache takes a
# precompiled header only with the sloppiness below, which the launcher of these targets sets,
# and the header's own compile is cached too, so a fresh clone gets the same header and hits.
# The test programs' own sources are compiled unoptimised, while the code they test keeps its
# tree's optimisation: optimising a test source (the test framework's expansions, mostly) is about
# half of its compile, and a test's own code runs for a small part of its time.
# They keep line tables only (-g1), as the sanitizer trees' sources do: a failing test's stack
# still names file and line, and the full debug information of the test framework's
# expansions, about a tenth of a test source's compile, is not written.
set(CORVANE_TEST_OPT "-O0" CACHE STRING "Optimisation of the test programs' own sources; empty keeps the tree's")
set(CORVANE_TEST_DEBUG "-g1" CACHE STRING "Debug information of the test programs' own sources; empty keeps the tree's")
function(_corvane_test_opt target)
  if(CORVANE_TEST_OPT)
    target_compile_options(${target} PRIVATE ${CORVANE_TEST_OPT})
  endif()
  if(CORVANE_TEST_DEBUG)
    target_compile_options(${target} PRIVATE ${CORVANE_TEST_DEBUG})
  endif()
endfunction()

# How a precompiled header's generated source names the header, <rel> from the source root.
# gcc's header keeps no check of the folder it was made in, so it is named from the include
# root: its compile then reads the same from every checkout, and a fresh clone in another
# folder takes the header, and every source compiled with it, from the compiler cache. clang's
# header records the paths it read and checks them where it is used, so it is named by its full
# path and made again in each checkout.
function(corvane_pch_header out rel)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(${out} "<${rel}$<ANGLE-R>" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_SOURCE_DIR}/${rel}" PARENT_SCOPE)
  endif()
endfunction()

option(CORVANE_TEST_PCH "Compile the test programs with a shared precompiled header" ON)
set(CORVANE_TEST_PCH_TARGET "")
if(CORVANE_TESTS AND CORVANE_TEST_PCH)
  set(CORVANE_TEST_PCH_TARGET corvane_test_pch)
  add_executable(corvane_test_pch ${CMAKE_CURRENT_LIST_DIR}/test_pch.cpp)
  target_link_libraries(corvane_test_pch PRIVATE GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  corvane_pch_header(test_pch_header cmake/test_pch.h)
  target_precompile_headers(corvane_test_pch PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${test_pch_header}>")
  set_target_properties(corvane_test_pch PROPERTIES CORVANE_TEST_PROGRAM ON)
  _corvane_test_opt(corvane_test_pch)
  # clang stamps a header with its build time unless told not to, and ccache then cannot reuse it.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(corvane_test_pch PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Xclang -fno-pch-timestamp>)
  endif()
endif()

# The test programs of the product tree, each linked statically with its debug information, are
# linked by lld where it is installed: about a third of the linker's time of GNU ld for the
# same program. The product's libraries and programs keep the default linker, and the
# sanitizer trees (shared libraries, packed relocations) keep theirs.
set(corvane_test_linker_default "")
if(NOT CORVANE_ASAN AND NOT CORVANE_TSAN)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" CORVANE_HAVE_LLD)
  if(CORVANE_HAVE_LLD)
    set(corvane_test_linker_default lld)
  endif()
endif()
set(CORVANE_TEST_LINKER "${corvane_test_linker_default}" CACHE STRING "Linker of the test programs (-fuse-ld=), empty for the default")

# The options a target compiled with a precompiled header takes from gcc: a header it cannot
# take (options that differ) is reported and the source compiled from the headers themselves,
# more slowly but correctly; and gcc 12 takes the std::string copies inlined from a precompiled
# header for copies out of bounds (false reports, gone in gcc 13). Other targets keep these checks.
function(corvane_pch_compile_options target)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-error=invalid-pch>)
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-array-bounds -Wno-stringop-overflow
                                             -Wno-stringop-overread -Wno-restrict>)
  endif()
endfunction()

# The launcher of a target compiled with a precompiled header: ccache with the sloppiness such a
# header needs, for that target only (other compiles keep the user's own settings).
function(corvane_pch_launcher target)
  if(NOT CORVANE_CCACHE OR NOT CMAKE_CXX_COMPILER_LAUNCHER STREQUAL CORVANE_CCACHE)
    return()
  endif()
  set_target_properties(${target} PROPERTIES
    CXX_COMPILER_LAUNCHER
      "env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CORVANE_CCACHE}")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
  endif()
endfunction()

# Sets up one test program's compile with the shared header (see above).
function(_corvane_use_test_pch target)
  if(NOT CORVANE_TEST_PCH_TARGET)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${CORVANE_TEST_PCH_TARGET})
  corvane_pch_compile_options(${target})
endfunction()

function(_corvane_test_pch_launcher target)
  if(CORVANE_TEST_PCH_TARGET)
    corvane_pch_launcher(${target})
  endif()
endfunction()
if(CORVANE_TEST_PCH_TARGET)
  _corvane_test_pch_launcher(${CORVANE_TEST_PCH_TARGET})
endif()

function(corvane_add_gtest target)
  if(NOT CORVANE_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "PEER;SERIAL;UNDER_TSAN" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "corvane_add_gtest(${target}): LABEL is required")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${target} ${T_SOURCES})
  # A test program's own sources take no fuzz coverage in the AddressSanitizer tree (CMakeLists.txt).
  set_target_properties(${target} PROPERTIES CORVANE_TEST_PROGRAM ON)
  _corvane_test_opt(${target})
  target_link_libraries(${target} PRIVATE ${T_LIBS} corvane_test_env testsupport GTest::gtest GTest::gmock GTest::gtest_main
                        Threads::Threads)
  _corvane_use_test_pch(${target})
  _corvane_test_pch_launcher(${target})
  if(CORVANE_TEST_LINKER)
    target_link_options(${target} PRIVATE -fuse-ld=${CORVANE_TEST_LINKER})
  endif()
  # The sanitizer trees run the unit tests only: a program of peer tests is made there only when
  # asked for by name, and lists no tests (in the ThreadSanitizer tree, unless UNDER_TSAN).
  if(T_PEER AND (CORVANE_ASAN OR (CORVANE_TSAN AND NOT T_UNDER_TSAN)))
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  set(labels ${T_LABEL})
  if(T_PEER)
    list(APPEND labels peer)
  else()
    list(APPEND labels unit)
  endif()
  if(T_PEER AND T_UNDER_TSAN AND CORVANE_TSAN)
    list(APPEND labels tsan)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${T_LABEL}."
    TEST_LIST ${target}_TESTS
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # Properties whose values are lists (labels, environment) do not survive the discovery
  # script's own property passing, so a second script sets them on the discovered tests.
  set(lock "")
  if(T_SERIAL)
    set(lock " RESOURCE_LOCK ${target}")
  endif()
  # The sanitizer's options of a sanitizer build (CORVANE_TEST_SANITIZER_ENV, CMakeLists.txt).
  set(san "")
  if(CORVANE_TEST_SANITIZER_ENV)
    set(san " \"${CORVANE_TEST_SANITIZER_ENV}\"")
  endif()
  set(props_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake")
  file(WRITE ${props_file}
    "foreach(t IN LISTS ${target}_TESTS)\n"
    "  string(MAKE_C_IDENTIFIER \"\${t}\" folder)\n"
    "  set(root \"${CMAKE_BINARY_DIR}/test_home/\${folder}\")\n"
    "  set(env \"CORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR}\" \"CORVANE_BINARY_DIR=${CMAKE_BINARY_DIR}\"\n"
    "      CORVANE_OSP_LISTEN_ADDR=127.0.0.1 \"CORVANE_TEST_ROOT=\${root}\" \"HOME=\${root}/home\"\n"
    "      \"XDG_CONFIG_HOME=\${root}/config\" \"XDG_DATA_HOME=\${root}/data\" \"CORVANE_TEST_LOG_DIR=\${root}/log\" \"CORVANE_LOG_DIR=\${root}/log\"\n"
    "      \"XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test_home/.cache\"${san})\n"
    "  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${labels}\" TIMEOUT ${T_TIMEOUT}${lock}\n"
    "    SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\"\n"
    "    ENVIRONMENT \"\${env}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props_file})
endfunction()

# corvane_test_paths(<target> <NAME> <path> [<NAME> <path> ...])
# Compile definitions NAME="path" of a test program, for files of the checkout or of the build
# tree that the program opens itself. Each path is given relative to the folder its tests run
# in (the build folder of the folder that added them), so the definitions, and with them the
# compiler cache's entries, are the same in every clone whose build folder lies at the same
# place in it; an absolute path would make each clone compile the program anew. $<TARGET_FILE:t>
# names a program or library built into bin/. A path the test makes a link to, opens as a URL or
# hands to a program that runs in another folder stays absolute (target_compile_definitions).
function(corvane_test_paths target)
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(run_dir ${target} BINARY_DIR)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name path)
    if(path MATCHES "^\\$<TARGET_FILE:([^>]+)>$")
      file(RELATIVE_PATH bin ${run_dir} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
      set(value "${bin}/$<TARGET_FILE_NAME:${CMAKE_MATCH_1}>")
    else()
      file(RELATIVE_PATH value ${run_dir} ${path})
      if(value STREQUAL "")
        set(value .)
      endif()
    endif()
    target_compile_definitions(${target} PRIVATE ${name}="${value}")
  endwhile()
endfunction()

# corvane_add_script_test(<name> LABEL <module> COMMAND ... [PEER])
# A test that is a command of its own (a shell script driving a peer, say).
function(corvane_add_script_test name)
  if(NOT CORVANE_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "PEER" "LABEL" "COMMAND" ${ARGN})
  add_test(NAME "${T_LABEL}.${name}" COMMAND ${T_COMMAND} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set(labels ${T_LABEL})
  if(T_PEER)
    list(APPEND labels peer)
  else()
    list(APPEND labels unit)
  endif()
  # The logs of the libraries the command loads go to a folder of the test, not beside it.
  set(log_dir ${CMAKE_BINARY_DIR}/test_home/${T_LABEL}.${name}/log)
  file(MAKE_DIRECTORY ${log_dir})
  set(env "CORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};CORVANE_BINARY_DIR=${CMAKE_BINARY_DIR};CORVANE_OSP_LISTEN_ADDR=127.0.0.1")
  string(APPEND env ";CORVANE_LOG_DIR=${log_dir};CORVANE_TEST_LOG_DIR=${log_dir}")
  if(CORVANE_TEST_SANITIZER_ENV)
    string(APPEND env ";${CORVANE_TEST_SANITIZER_ENV}")
  endif()
  set_tests_properties("${T_LABEL}.${name}" PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}")
endfunction()

# corvane_add_benchmark(<target> SOURCES ... [LIBS ...])
# Benchmarks are built with the suite and run by `make bench`, never by ctest.
function(corvane_add_benchmark target)
  if(NOT CORVANE_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${B_SOURCES})
  target_link_libraries(${target} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY CORVANE_BENCHMARKS ${target})
endfunction()
