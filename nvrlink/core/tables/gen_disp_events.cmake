# Turns the dispatchers' event table into C++: each declared dispatcher's Events() list.
# Rows of IN are "dispatcher <class> <header>" or
# "<class> <EVENT> <ack|nack|nty> <WM|-> <handler|-> [both]"; '#' starts a comment line.
# Event names are looked up in EVENTS, window messages in WMS.
# cmake -DIN=<events of the dispatchers> -DEVENTS=<file;file> -DWMS=<file> -DOUT=<file.cpp>
#       -P gen_disp_events.cmake
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/table_rows.cmake)
table_numbers(EVENTS event)
table_numbers(WMS wm)

set(kind_ack DISP_EV_ACK)
set(kind_nack DISP_EV_NACK)
set(kind_nty DISP_EV_NTY)

get_filename_component(table_name ${IN} NAME)
set(classes "")
table_rows(${IN} rows)
foreach(row IN LISTS rows)
  if(row MATCHES "^dispatcher (C[A-Za-z0-9]+) ([a-z0-9_/]+\\.h)$")
    if("${CMAKE_MATCH_1}" IN_LIST classes)
      message(FATAL_ERROR "${table_name}: dispatcher ${CMAKE_MATCH_1} is declared twice")
    endif()
    list(APPEND classes ${CMAKE_MATCH_1})
    set(header_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    set(rows_${CMAKE_MATCH_1} "")
    continue()
  endif()
  table_fields(${table_name} "${row}"
    "^(C[A-Za-z0-9]+) ([A-Z0-9_]+) (ack|nack|nty) ([A-Z0-9_]+|-) ([A-Za-z0-9_]+|-)( both)?$"
    cls event kind wm handler both)
  set(form "")
  if(both)
    set(form ", DISP_BOTH")
  endif()
  if(NOT "${cls}" IN_LIST classes)
    message(FATAL_ERROR "${table_name}: ${event} belongs to the undeclared dispatcher ${cls}")
  endif()
  if(NOT DEFINED "event_${event}")
    message(FATAL_ERROR "${table_name}: ${cls} handles the unknown event ${event}")
  endif()
  # An event named as a reply of one kind is handled as that kind.
  if(event MATCHES "_(NACK|ACK|NTY)$")
    string(TOLOWER ${CMAKE_MATCH_1} named)
    if(NOT named STREQUAL kind)
      message(FATAL_ERROR "${table_name}: ${cls} handles ${event} as ${kind}")
    endif()
  endif()
  # The dispatcher takes the first row of an event: a second one would never be used.
  if(DEFINED "seen_${cls}_${event}")
    message(FATAL_ERROR "${table_name}: ${cls} handles ${event} twice")
  endif()
  set(seen_${cls}_${event} 1)
  if(wm STREQUAL "-")
    set(wm 0)
  elseif(NOT DEFINED "wm_${wm}")
    message(FATAL_ERROR "${table_name}: ${cls}'s row of ${event} names the unknown window message ${wm}")
  endif()
  if(handler STREQUAL "-")
    set(handler nullptr)
  else()
    set(handler "&${cls}::${handler}")
  endif()
  string(APPEND rows_${cls} "        {${event}, ${kind_${kind}}, ${wm}, ${handler}${form}},\n")
endforeach()

set(includes "")
set(lists "")
foreach(cls IN LISTS classes)
  if(rows_${cls} STREQUAL "")
    message(FATAL_ERROR "${table_name}: dispatcher ${cls} handles no event")
  endif()
  string(APPEND includes "#include \"${header_${cls}}\"\n")
  string(APPEND lists "\nstd::span<const ${cls}::Row> ${cls}::Events() {\n    static const Row rows[] = {\n"
    "${rows_${cls}}    };\n    return rows;\n}\n")
endforeach()
string(CONCAT text "// Generated from nvrlink/core/tables/${table_name}; do not edit.\n${includes}\n"
  "#include \"nvrlink/dispatch/disp_names.h\"\n${lists}")
write_if_changed(${OUT} text)
