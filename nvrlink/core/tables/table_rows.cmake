# Helpers of the table generators in this folder (include()d by them).

# The rows of `file` in the list `var`, blank lines and '#' comment lines left out.
function(table_rows file var)
  file(STRINGS ${file} all)
  set(rows "")
  foreach(row IN LISTS all)
    if(NOT row STREQUAL "" AND NOT row MATCHES "^#")
      list(APPEND rows "${row}")
    endif()
  endforeach()
  set(${var} "${rows}" PARENT_SCOPE)
endfunction()

# Matches `row` against `pattern` and sets the variables named after it to the pattern's
# groups in order; a row that does not match stops the generator, naming `where`.
macro(table_fields where row pattern)
  if(NOT "${row}" MATCHES "${pattern}")
    message(FATAL_ERROR "${where}: bad row '${row}'")
  endif()
  set(table_field_at 1)
  foreach(table_field IN ITEMS ${ARGN})
    set(${table_field} "${CMAKE_MATCH_${table_field_at}}")
    math(EXPR table_field_at "${table_field_at} + 1")
  endforeach()
endmacro()

# For each "<number> <NAME>" row of the files in the list `files`: <prefix>_<NAME> = number.
macro(table_numbers files prefix)
  foreach(table_numbers_file IN LISTS ${files})
    file(STRINGS ${table_numbers_file} table_numbers_rows)
    foreach(row IN LISTS table_numbers_rows)
      if(row MATCHES "^([0-9]+) ([A-Za-z0-9_]+)$")
        set(${prefix}_${CMAKE_MATCH_2} ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endforeach()
endmacro()

# Writes the text in variable `var` to `out`, touching the file only when it changes.
macro(write_if_changed out var)
  file(WRITE ${out}.tmp "${${var}}")
  file(COPY_FILE ${out}.tmp ${out} ONLY_IF_DIFFERENT)
  file(REMOVE ${out}.tmp)
endmacro()
