# minizip: the window toolkit reads skins from a zip archive ("nc.zip").
if(NOT TARGET Corvane::minizip)
  pkg_check_modules(CORVANE_MINIZIP REQUIRED IMPORTED_TARGET minizip)
  add_library(Corvane::minizip INTERFACE IMPORTED GLOBAL)
  target_link_libraries(Corvane::minizip INTERFACE PkgConfig::CORVANE_MINIZIP)
endif()
