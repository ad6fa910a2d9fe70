# corvane_add_fuzzer(<target> SOURCES ... [LIBS ...] [CORPUS dir] [FUZZER_ARGS ...] [ASAN_OPTIONS opts])
#
# Called by the module that owns the parser; the target's source lives in fuzz/ and its
# seed files in fuzz/corpus/<target>/ unless CORPUS names another folder. FUZZER_ARGS are
# extra libFuzzer options for the fuzz build; ASAN_OPTIONS, the sanitizer's options of its
# fuzz test (a long run takes them too).
# A target whose inputs make a system library allocate (jsoncpp, built without frame pointers)
# gives malloc_context_size=1: the sanitizer's quick unwinder reads that library's frames as
# garbage, every input adds stack traces no other shares, and the store of allocation stacks
# grows until the memory limit ends the run. One frame is always read right.
# A fuzz target defines LLVMFuzzerTestOneInput. With CORVANE_FUZZ it is linked with
# libFuzzer and its CTest entry fuzzes for a few seconds from the seed corpus. In the normal
# build it is linked with a replay driver and its CTest entry feeds it every seed file plus
# a fixed set of mutations of them, so each parser's fuzz entry point is exercised by every
# `make test`.
set(CORVANE_FUZZ_SECONDS 10 CACHE STRING "Seconds each fuzz target runs in the fuzz build")
# A fixed seed keeps the brief run of `make test` repeatable; longer searches choose their own.
set(CORVANE_FUZZ_SEED 1 CACHE STRING "libFuzzer seed of the fuzz build's test runs")
add_custom_target(fuzz_all)
# The replay driver is compiled once for all the targets of a tree.
if(NOT CORVANE_FUZZ)
  add_library(corvane_fuzz_replay OBJECT ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
endif()

function(corvane_add_fuzzer target)
  cmake_parse_arguments(F "" "CORPUS;ASAN_OPTIONS" "SOURCES;LIBS;FUZZER_ARGS" ${ARGN})
  if(NOT F_CORPUS)
    set(F_CORPUS ${CMAKE_SOURCE_DIR}/fuzz/corpus/${target})
  endif()
  add_executable(${target} ${F_SOURCES})
  target_link_libraries(${target} PRIVATE ${F_LIBS})
  add_dependencies(fuzz_all ${target})
  if(CORVANE_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/corpus-work/${target})
    file(MAKE_DIRECTORY ${work})
    # The libraries print a line for each input they refuse, to stdout: libFuzzer reports on
    # stderr, so stdout is closed (-close_fd_mask=1) and a long run keeps a log of its findings only.
    add_test(NAME fuzz.${target}
      COMMAND ${target} -max_total_time=${CORVANE_FUZZ_SECONDS} -seed=${CORVANE_FUZZ_SEED} -timeout=10 -rss_limit_mb=2048
              -close_fd_mask=1 ${F_FUZZER_ARGS} ${work} ${F_CORPUS})
  else()
    target_link_libraries(${target} PRIVATE corvane_fuzz_replay)
    # The ThreadSanitizer tree runs the unit tests only: a replay program is made there only
    # when asked for by name, and lists no test.
    if(CORVANE_TSAN)
      set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
      return()
    endif()
    add_test(NAME fuzz.${target} COMMAND ${target} ${F_CORPUS})
  endif()
  # A library that writes its log beside the program writes it to the test's own folder.
  set(logs ${CMAKE_CURRENT_BINARY_DIR}/fuzz-logs/${target})
  file(MAKE_DIRECTORY ${logs})
  # A replay or a fuzz run takes longer than most tests: a cost makes a fresh tree, which has
  # no times of earlier runs, start these first rather than last.
  set(env "CORVANE_TEST_LOG_DIR=${logs};CORVANE_LOG_DIR=${logs}")
  if(CORVANE_FUZZ AND F_ASAN_OPTIONS)
    list(APPEND env "ASAN_OPTIONS=${F_ASAN_OPTIONS}")
  endif()
  set_tests_properties(fuzz.${target} PROPERTIES LABELS "fuzz" TIMEOUT 300 COST 20 ENVIRONMENT "${env}")
endfunction()
