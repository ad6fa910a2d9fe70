#include "scriptlog/script/cmd_table.h"

#include "scriptlog/script/word.h"

namespace {

std::map<int32_t, InnerCmdFunc> g_mapInnerCmd;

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
        g_mapInnerCmd.insert(entry);
    }
    return 1;
}

// Built during the library's static initialisation, before any export can be called.
const int g_nInnerCmdMapReady = InitInnerCmdMap();

}  // namespace

InnerCmdFunc FindInnerCmd(int32_t nType) {
    auto it = g_mapInnerCmd.find(nType);
    return it != g_mapInnerCmd.end() ? it->second : nullptr;
}

const std::map<int32_t, InnerCmdFunc>& InnerCmdMap() { return g_mapInnerCmd; }
