# log4cpp: rolling file logs of scriptlog.
pkg_check_modules(LOG4CPP REQUIRED IMPORTED_TARGET log4cpp)
if(NOT TARGET Corvane::log4cpp)
  add_library(Corvane::log4cpp INTERFACE IMPORTED)
  target_link_libraries(Corvane::log4cpp INTERFACE PkgConfig::LOG4CPP)
endif()
