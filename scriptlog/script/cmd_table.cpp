#include "scriptlog/script/cmd_table.h"

#include <utility>

#include "scriptlog/script/word.h"

namespace {

// A type code is a group in its top four bits and an index in the rest; the commands use low
// indexes only, so the table is a grid of groups by index, read with one bounds check.
constexpr uint32_t kGroups = 16;
constexpr uint32_t kIndexes = 16;
InnerCmdFunc g_aInnerCmd[kGroups][kIndexes] = {};

int InitInnerCmdMap() {
    static const std::pair<int32_t, InnerCmdFunc> kEntries[] = {
        {TYPE_NAME, RegisterFunCmd},
        {TYPE_IF, IfCmd},
        {TYPE_WHILE, WhileCmd},
        {TYPE_RETURN, ReturnCmd},
        {TYPE_BREAK, BreakCmd},
        {TYPE_EXIT, ExitCmd},
        {TYPE_SET, SetCmd},
        {TYPE_CONTINUE, ContinueCmd},
        {TYPE_SCRIPT, ScriptFileCmd},
        {TYPE_EXPORT, ExportCmd},
        {TYPE_INT, IntCmd},
        {TYPE_STRING, StringCmd},
        {TYPE_PRINTF, PrintfCmd},
        {TYPE_SPRINTF, SprintfCmd},
        {TYPE_RAND, RandCmd},
        {TYPE_READFRMFILE, ReadFromFileCmd},
        {TYPE_SAVETOFILE, SaveToFileCmd},
        {TYPE_IFDEF, IfdefCmd},
        {TYPE_CANCELENV, CancelEnvCmd},
        {TYPE_DELVARB, DeleteVarbCmd},
        {TYPE_WAITTASK, WaitTaskCmd},
        {TYPE_GREATER, GreaterCmd},
        {TYPE_LESS, LessCmd},
        {TYPE_EQUAL, EqualCmd},
        {TYPE_UNEQUAL, UnequalCmd},
        {TYPE_ADD, AddCmd},
        {TYPE_SUB, SubCmd},
        {TYPE_MUL, MulCmd},
        {TYPE_DIV, DivCmd},
    };
    for (const auto& entry : kEntries) {
        uint32_t nCode = static_cast<uint32_t>(entry.first);
        if ((nCode & 0x0fffffffu) < kIndexes) {
            g_aInnerCmd[nCode >> 28][nCode & 0x0fffffffu] = entry.second;
        }
    }
    return 1;
}

// Built during the library's static initialisation, before any export can be called.
const int g_nInnerCmdMapReady = InitInnerCmdMap();

}  // namespace

InnerCmdFunc FindInnerCmd(int32_t nType) {
    uint32_t nCode = static_cast<uint32_t>(nType);
    uint32_t nIndex = nCode & 0x0fffffffu;
    return nIndex < kIndexes ? g_aInnerCmd[nCode >> 28][nIndex] : nullptr;
}
