# FreeType: glyph rendering of the window toolkit's text.
if(NOT TARGET Corvane::freetype)
  pkg_check_modules(CORVANE_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
  add_library(Corvane::freetype INTERFACE IMPORTED GLOBAL)
  target_link_libraries(Corvane::freetype INTERFACE PkgConfig::CORVANE_FREETYPE)
endif()
