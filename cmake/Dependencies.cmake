# The one place where outside dependencies are found. Each dependency has a file in deps/
# that defines an imported target (or a plain variable) the modules link against.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

if(CORVANE_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(CORVANE_BENCH)
  find_package(benchmark REQUIRED)
endif()

file(GLOB corvane_dep_files ${CMAKE_CURRENT_LIST_DIR}/deps/*.cmake)
list(SORT corvane_dep_files)
foreach(dep_file IN LISTS corvane_dep_files)
  include(${dep_file})
endforeach()
