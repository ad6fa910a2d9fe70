# The pictures and skin files a client folder lays beside the programs, and its place in the
# skin that client/skin makes after every folder.

find_program(CORVANE_PART_RSVG_CONVERT rsvg-convert)
find_program(CORVANE_PART_IM_CONVERT convert)

# Each SVG given after `what` rendered into `folder` as NAME.png (rsvg-convert, else
# ImageMagick); the pictures' paths appended to the list `out`.
function(corvane_render_svgs out folder what)
  set(files ${${out}})
  foreach(svg IN LISTS ARGN)
    get_filename_component(stem ${svg} NAME_WE)
    set(png ${folder}/${stem}.png)
    if(CORVANE_PART_RSVG_CONVERT)
      set(render ${CORVANE_PART_RSVG_CONVERT} -o ${png} ${svg})
    else()
      set(render ${CORVANE_PART_IM_CONVERT} -background none ${svg} ${png})
    endif()
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${render}
      DEPENDS ${svg}
      COMMENT "Rendering ${what} ${stem}.png" VERBATIM)
    list(APPEND files ${png})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Each file given after `what` copied into `folder` under its name; the copies' paths
# appended to the list `out`.
function(corvane_copy_part_files out folder what)
  set(files ${${out}})
  foreach(file IN LISTS ARGN)
    get_filename_component(name ${file} NAME)
    set(copy ${folder}/${name})
    add_custom_command(OUTPUT ${copy}
      COMMAND ${CMAKE_COMMAND} -E copy ${file} ${copy}
      DEPENDS ${file}
      COMMENT "${what} ${name}" VERBATIM)
    list(APPEND files ${copy})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The folder's skin target goes into the skin archive, and the tests named after it wait for
# the skin folder and its language files; both are joined once every folder is read.
function(corvane_skin_part target)
  set_property(GLOBAL APPEND PROPERTY CORVANE_SKIN_PARTS ${target})
  set_property(GLOBAL APPEND PROPERTY CORVANE_SKIN_PART_TESTS ${ARGN})
endfunction()

function(_corvane_join_skin_parts)
  get_property(parts GLOBAL PROPERTY CORVANE_SKIN_PARTS)
  get_property(tests GLOBAL PROPERTY CORVANE_SKIN_PART_TESTS)
  if(TARGET client_skin_archive AND parts)
    add_dependencies(client_skin_archive ${parts})
  endif()
  foreach(t IN LISTS tests)
    if(TARGET client_skin AND TARGET ${t})
      add_dependencies(${t} client_skin)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _corvane_join_skin_parts)
