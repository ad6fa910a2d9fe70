# Compiles names_build_probe.cpp (gcc or clang) with right names, which must build, then with each of the
# misspelt names, which must not: a name outside the generated tables is a build error.
# cmake -DCXX=<compiler> -DSRC=<source root> -DBIN=<build root> -P check_names_build.cmake
set(probe ${SRC}/nvrlink/core/tests/names_build_probe.cpp)
function(probe wm op expect)
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${SRC} -I${BIN} -DPROBE_WM=${wm} -DPROBE_OP=${op} ${probe}
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(expect STREQUAL "builds" AND NOT rc EQUAL 0)
    message(FATAL_ERROR "the right names do not build:\n${err}")
  endif()
  if(expect STREQUAL "refused")
    if(rc EQUAL 0)
      message(FATAL_ERROR "the misspelt name in ${wm} ${op} builds")
    endif()
    if(NOT err MATCHES "was not declared|use of undeclared identifier")
      message(FATAL_ERROR "the misspelt name in ${wm} ${op} fails for another reason:\n${err}")
    endif()
  endif()
endfunction()
probe(WM_NCLIB_CONNECTNVR_NTY kOpStartMonitor builds)
probe(WM_NCLIB_CONECTNVR_NTY kOpStartMonitor refused)
probe(WM_NCLIB_CONNECTNVR_NTY kOpStartMonitr refused)
message(STATUS "misspelt names do not build")
