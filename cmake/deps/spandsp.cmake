# libspandsp (Debian libspandsp-dev): the independent G.726 and G.711 used by the codec tests
# and benchmarks. Defines SpanDSP::spandsp when installed.
if(NOT TARGET SpanDSP::spandsp)
  pkg_check_modules(CORVANE_SPANDSP QUIET IMPORTED_TARGET spandsp)
  if(CORVANE_SPANDSP_FOUND)
    add_library(SpanDSP::spandsp INTERFACE IMPORTED GLOBAL)
    target_link_libraries(SpanDSP::spandsp INTERFACE PkgConfig::CORVANE_SPANDSP)
  endif()
endif()
