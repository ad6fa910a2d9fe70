# TinyXML: XML helpers of scriptlog and the device-list export of the main client.
# Debian's libtinyxml is built with STL strings and its header turns TIXML_USE_STL on by
# itself; the definition is repeated here so every user compiles the same class layout.
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
if(NOT TARGET Corvane::tinyxml)
  add_library(Corvane::tinyxml INTERFACE IMPORTED)
  target_link_libraries(Corvane::tinyxml INTERFACE PkgConfig::TINYXML)
  target_compile_definitions(Corvane::tinyxml INTERFACE TIXML_USE_STL)
endif()
