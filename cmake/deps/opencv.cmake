# OpenCV (libopencv-dev): reference detector and image reading in the face library's tests
# and benchmark. Optional: without it those tests and the benchmark are not built.
pkg_check_modules(OPENCV4 QUIET IMPORTED_TARGET opencv4)
if(OPENCV4_FOUND AND NOT TARGET opencv::core)
  add_library(opencv::core INTERFACE IMPORTED)
  target_link_libraries(opencv::core INTERFACE PkgConfig::OPENCV4)
endif()
