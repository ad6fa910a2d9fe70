# The event-list generator: a good table comes out as the rows expected, and each faulty
# table is refused with its reason.
# cmake -DGEN=<gen_disp_events.cmake> -DWORK=<scratch dir> -P check_event_table.cmake
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/events.txt "1 X_GET_ACK\n2 X_GET_NACK\n3 X_CHANGED_NTY\n4 X_PLAIN_NTF\n")
file(WRITE ${WORK}/wms.txt "5001 WM_X_GET_RES\n")
set(head "dispatcher CXDisp nvrlink/dispatch/x_disp.h\n")

function(generate table out result)
  file(WRITE ${WORK}/table.txt "${table}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DIN=${WORK}/table.txt -DEVENTS=${WORK}/events.txt -DWMS=${WORK}/wms.txt
                          -DOUT=${out} -P ${GEN}
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " err "${err}")  # cmake wraps its messages
  set(${result} "${rc}|${err}" PARENT_SCOPE)
endfunction()

generate("# a comment\n${head}CXDisp X_GET_ACK ack WM_X_GET_RES OnGet\nCXDisp X_GET_NACK nack - -\n\nCXDisp X_PLAIN_NTF nty - OnPlain both\n"
         ${WORK}/good.cpp result)
if(NOT result MATCHES "^0\\|")
  message(FATAL_ERROR "a good table is refused: ${result}")
endif()
file(READ ${WORK}/good.cpp text)
string(CONCAT want "#include \"nvrlink/dispatch/x_disp.h\"\n\n#include \"nvrlink/dispatch/disp_names.h\"\n\n"
  "std::span<const CXDisp::Row> CXDisp::Events() {\n    static const Row rows[] = {\n"
  "        {X_GET_ACK, DISP_EV_ACK, WM_X_GET_RES, &CXDisp::OnGet},\n"
  "        {X_GET_NACK, DISP_EV_NACK, 0, nullptr},\n"
  "        {X_PLAIN_NTF, DISP_EV_NTY, 0, &CXDisp::OnPlain, DISP_BOTH},\n    };\n    return rows;\n}\n")
string(FIND "${text}" "${want}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the good table came out as:\n${text}")
endif()

# <table>|<reason the generator gives>
set(faulty
  "${head}CXDisp X_LOST_ACK ack - -|unknown event X_LOST_ACK"
  "${head}CXDisp X_GET_NACK ack - -|handles X_GET_NACK as ack"
  "${head}CXDisp X_CHANGED_NTY nack - -|handles X_CHANGED_NTY as nack"
  "${head}CXDisp X_GET_ACK ack - -\nCXDisp X_GET_ACK ack - OnGet both|handles X_GET_ACK twice"
  "${head}CYDisp X_GET_ACK ack - -|undeclared dispatcher CYDisp"
  "${head}${head}CXDisp X_GET_ACK ack - -|declared twice"
  "${head}CXDisp X_GET_ACK ack WM_X_LOST -|unknown window message WM_X_LOST"
  "${head}CXDisp X_GET_ACK ack - - long|bad row"
  "${head}CXDisp X_GET_ACK|bad row"
  "${head}|CXDisp handles no event")
foreach(case IN LISTS faulty)
  string(FIND "${case}" "|" bar REVERSE)
  string(SUBSTRING "${case}" 0 ${bar} table)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${case}" ${bar} -1 reason)
  generate("${table}\n" ${WORK}/faulty.cpp result)
  if(result MATCHES "^0\\|")
    message(FATAL_ERROR "a table is taken that should be refused for '${reason}':\n${table}")
  endif()
  string(FIND "${result}" "${reason}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected '${reason}', got: ${result}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
message(STATUS "event table checks passed")
