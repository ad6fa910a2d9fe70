// The built-in command table: from the type code of a sentence's first word to its handler.
#pragma once

#include <cstdint>

class CScriptUnit;

// A built-in command handler: works on the running unit, returns 0 or an error result.
using InnerCmdFunc = int32_t (*)(CScriptUnit* pUser);

// The handler for a type code, or null when the table has none.
InnerCmdFunc FindInnerCmd(int32_t nType);

// Handlers of the table, grouped by the file that holds them.
int32_t RegisterFunCmd(CScriptUnit* pUser);
int32_t IfCmd(CScriptUnit* pUser);
int32_t WhileCmd(CScriptUnit* pUser);
int32_t BreakCmd(CScriptUnit* pUser);
int32_t ContinueCmd(CScriptUnit* pUser);
int32_t ReturnCmd(CScriptUnit* pUser);
int32_t ExitCmd(CScriptUnit* pUser);
int32_t SetCmd(CScriptUnit* pUser);
int32_t ScriptFileCmd(CScriptUnit* pUser);
int32_t WaitTaskCmd(CScriptUnit* pUser);
int32_t ExportCmd(CScriptUnit* pUser);
int32_t IntCmd(CScriptUnit* pUser);
int32_t StringCmd(CScriptUnit* pUser);
int32_t IfdefCmd(CScriptUnit* pUser);
int32_t CancelEnvCmd(CScriptUnit* pUser);
int32_t DeleteVarbCmd(CScriptUnit* pUser);
int32_t PrintfCmd(CScriptUnit* pUser);
int32_t SprintfCmd(CScriptUnit* pUser);
int32_t RandCmd(CScriptUnit* pUser);
int32_t ReadFromFileCmd(CScriptUnit* pUser);
int32_t SaveToFileCmd(CScriptUnit* pUser);
int32_t GreaterCmd(CScriptUnit* pUser);
int32_t LessCmd(CScriptUnit* pUser);
int32_t EqualCmd(CScriptUnit* pUser);
int32_t UnequalCmd(CScriptUnit* pUser);
int32_t AddCmd(CScriptUnit* pUser);
int32_t SubCmd(CScriptUnit* pUser);
int32_t MulCmd(CScriptUnit* pUser);
int32_t DivCmd(CScriptUnit* pUser);
