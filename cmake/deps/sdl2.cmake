# SDL2: windows, input and message boxes of the window layer's SDL2 back end.
if(NOT TARGET SDL2::SDL2)
  pkg_check_modules(CORVANE_SDL2 REQUIRED IMPORTED_TARGET sdl2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED GLOBAL)
  target_link_libraries(SDL2::SDL2 INTERFACE PkgConfig::CORVANE_SDL2)
endif()
