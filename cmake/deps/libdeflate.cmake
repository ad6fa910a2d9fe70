# libdeflate: fast whole-buffer expansion of the messaging platform's compressed messages.
if(NOT TARGET Corvane::libdeflate)
  pkg_check_modules(CORVANE_LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
  add_library(Corvane::libdeflate INTERFACE IMPORTED GLOBAL)
  target_link_libraries(Corvane::libdeflate INTERFACE PkgConfig::CORVANE_LIBDEFLATE)
endif()
