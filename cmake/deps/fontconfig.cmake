# fontconfig: font choice and per-character fallback of the window toolkit.
if(NOT TARGET Corvane::fontconfig)
  pkg_check_modules(CORVANE_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  add_library(Corvane::fontconfig INTERFACE IMPORTED GLOBAL)
  target_link_libraries(Corvane::fontconfig INTERFACE PkgConfig::CORVANE_FONTCONFIG)
endif()
