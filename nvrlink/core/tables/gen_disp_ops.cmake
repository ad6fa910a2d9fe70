# Turns the operation tables of the dispatch interfaces into C++. Rows of IN are
# "<interface> <#> <operation> <mode> <EVENT[,EVENT...]|-> <ACK,NACK|-|unbuilt>", rows of OWN
# (operations dispatchers carry beyond the interfaces' slots) "<interface> <operation> <mode>
# <EVENT|-> <ACK,NACK|->"; '#' starts a comment line. Each output is written when asked for:
#   OUT       the TDispOpRow table of the interfaces, event numbers looked up in EVENTS
#   OUT_IDS   the header of operation ids, one per operation name of both tables
#   OUT_BUILT the dispatchers' operation lists (TDispOpDef), with the header OUT_BUILT_H
# cmake -DIN=<ops file> -DOWN=<file> -DEVENTS=<file;file> [-DOUT=<file.cpp> -DOUT_IDS=<file.h>]
#       [-DOUT_BUILT=<file.cpp> -DOUT_BUILT_H=<file.h>] -P gen_disp_ops.cmake
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/table_rows.cmake)
table_numbers(EVENTS event)

set(ids "")
set(op_names "")
set(id_count 1)
macro(add_id op)
  if(NOT DEFINED id_${op})
    set(id_${op} ${id_count})
    string(APPEND ids "    kOp${op} = ${id_count},\n")
    string(APPEND op_names "    \"${op}\",\n")
    math(EXPR id_count "${id_count} + 1")
  endif()
endmacro()

macro(check_event file what name)
  if(NOT DEFINED "event_${name}")
    message(FATAL_ERROR "${file}: ${what} names the unknown event ${name}")
  endif()
endmacro()

# The list row of a built operation, in the interface's part of the dispatchers' lists.
set(ifaces "")
macro(add_built file iface op mode req replies)
  if(NOT "${iface}" IN_LIST ifaces)
    list(APPEND ifaces ${iface})
    set(built_${iface} "")
  endif()
  set(wait "0, 0")
  if("${replies}" STREQUAL "-")
    if(NOT "${mode}" MATCHES "POSTS|NONE")
      message(FATAL_ERROR "${file}: ${iface}::${op} waits for no reply")
    endif()
  elseif("${replies}" MATCHES "^([A-Z0-9_]+|-),([A-Z0-9_]+|-)$")
    set(wait_replies ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    if("${mode}" MATCHES "POSTS|NONE")
      message(FATAL_ERROR "${file}: ${iface}::${op} awaits replies but does not wait")
    endif()
    set(wait "")
    foreach(reply IN LISTS wait_replies)
      if(reply STREQUAL "-")
        list(APPEND wait 0)
      else()
        check_event(${file} "${iface}::${op}" ${reply})
        list(APPEND wait ${reply})
      endif()
    endforeach()
    list(JOIN wait ", " wait)
  else()
    message(FATAL_ERROR "${file}: ${iface}::${op} has bad replies '${replies}'")
  endif()
  string(APPEND built_${iface} "    {kOp${op}, DISP_OP_${mode}, ${req}, {${wait}}},\n")
endmacro()

table_rows(${IN} rows)
set(body "")
set(count 0)
foreach(row IN LISTS rows)
  table_fields(${IN} "${row}"
    "^(I[A-Za-z]+) ([0-9]+) ([A-Za-z0-9_]+) (waits|tracked|posts|flag|none) ([A-Z0-9_,]+|-) ([A-Z0-9_,-]+|unbuilt)$"
    iface index op mode names replies)
  string(TOUPPER ${mode} mode)
  set(numbers "")
  set(first 0)
  set(n 0)
  if(NOT names STREQUAL "-")
    string(REPLACE "," ";" names "${names}")
    list(GET names 0 first)
    foreach(name IN LISTS names)
      check_event(${IN} "${iface}::${op}" ${name})
      string(APPEND numbers "${event_${name}}, ")
      math(EXPR n "${n} + 1")
    endforeach()
  endif()
  if(n GREATER 3)
    message(FATAL_ERROR "${IN}: ${iface}::${op} sends more than three events")
  endif()
  add_id(${op})
  string(APPEND body "    {\"${iface}\", ${index}, \"${op}\", kOp${op}, DISP_OP_${mode}, ${n}, {${numbers}}},\n")
  math(EXPR count "${count} + 1")
  if(NOT replies STREQUAL "unbuilt")
    add_built(${IN} ${iface} ${op} ${mode} ${first} ${replies})
  endif()
endforeach()
table_rows(${OWN} own_rows)
foreach(row IN LISTS own_rows)
  table_fields(${OWN} "${row}" "^(I[A-Za-z]+) ([A-Za-z0-9_]+) (waits|tracked|posts|flag|none) ([A-Z0-9_]+|-) ([A-Z0-9_,-]+)$"
    iface op mode req replies)
  string(TOUPPER ${mode} mode)
  if(DEFINED id_${op})
    message(FATAL_ERROR "${OWN}: ${op} is already an operation of ${IN}")
  endif()
  if(req STREQUAL "-")
    set(req 0)
  else()
    check_event(${OWN} "${iface}::${op}" ${req})
  endif()
  add_id(${op})
  add_built(${OWN} ${iface} ${op} ${mode} ${req} ${replies})
endforeach()

if(DEFINED OUT)
  string(CONCAT text "// Generated from ${IN}; do not edit.\n#include \"nvrlink/core/dispatch/disp_ops.h\"\n\n"
    "extern const TDispOpRow g_atDispOps[] = {\n${body}};\nextern const unsigned g_atDispOpsCount = ${count};\n"
    "\nextern const char* const g_apszDispOpName[kOpCount] = {\n    \"\",\n${op_names}};\n")
  write_if_changed(${OUT} text)
endif()
if(DEFINED OUT_IDS)
  string(CONCAT text "// Generated from the operation tables in nvrlink/core/tables; do not edit.\n"
    "#ifndef NVRLINK_CORE_DISP_OP_IDS_H\n#define NVRLINK_CORE_DISP_OP_IDS_H\n\n#include <cstdint>\n\n"
    "// One id per operation name of the dispatch interfaces.\nenum EDispOpId : uint16_t {\n    kOpNone = 0,\n${ids}    kOpCount = ${id_count}\n};\n\n#endif\n")
  write_if_changed(${OUT_IDS} text)
endif()
if(DEFINED OUT_BUILT)
  set(enum "")
  set(lists "")
  set(spans "")
  foreach(iface IN LISTS ifaces)
    string(REGEX REPLACE "^I" "" short ${iface})
    string(APPEND enum "    kIf${short},\n")
    string(APPEND lists "const TDispOpDef k${short}[] = {\n${built_${iface}}};\n")
    string(APPEND spans "    k${short},\n")
  endforeach()
  string(CONCAT text "// Generated from the operation tables in nvrlink/core/tables; do not edit.\n"
    "#ifndef NVRLINK_DISPATCH_DISP_TABLE_OPS_H\n#define NVRLINK_DISPATCH_DISP_TABLE_OPS_H\n\n#include <cstdint>\n#include <span>\n\n"
    "#include \"nvrlink/dispatch/disp_base.h\"\n\n// The dispatch interfaces.\nenum EDispIface : uint8_t {\n${enum}    kIfCount\n};\n\n"
    "// The operations the dispatcher of an interface builds.\nstd::span<const TDispOpDef> NcDispTableOps(EDispIface iface);\n\n#endif\n")
  write_if_changed(${OUT_BUILT_H} text)
  string(CONCAT text "// Generated from ${IN} and ${OWN}; do not edit.\n"
    "#include \"nvrlink/dispatch/disp_table_ops.h\"\n\n#include \"nvrlink/dispatch/disp_names.h\"\n\nnamespace {\n\n${lists}\n"
    "const std::span<const TDispOpDef> kLists[kIfCount] = {\n${spans}};\n\n}  // namespace\n\n"
    "std::span<const TDispOpDef> NcDispTableOps(EDispIface iface) {\n    return iface < kIfCount ? kLists[iface] : std::span<const TDispOpDef>();\n}\n")
  write_if_changed(${OUT_BUILT} text)
endif()
