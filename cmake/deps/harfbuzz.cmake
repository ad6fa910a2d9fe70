# HarfBuzz: text shaping of the window toolkit (Arabic, Hebrew, Thai and the CJK scripts).
if(NOT TARGET Corvane::harfbuzz)
  pkg_check_modules(CORVANE_HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
  add_library(Corvane::harfbuzz INTERFACE IMPORTED GLOBAL)
  target_link_libraries(Corvane::harfbuzz INTERFACE PkgConfig::CORVANE_HARFBUZZ)
endif()
