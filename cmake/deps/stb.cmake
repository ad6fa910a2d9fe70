# stb_image: image decoding of the window toolkit (header only, from libstb-dev).
if(NOT TARGET Corvane::stb)
  find_path(CORVANE_STB_INCLUDE stb/stb_image.h REQUIRED)
  add_library(Corvane::stb INTERFACE IMPORTED GLOBAL)
  target_include_directories(Corvane::stb SYSTEM INTERFACE ${CORVANE_STB_INCLUDE})
endif()
