// Messages of the interpreter: one line each on the process's standard output.
#pragma once

void ScriptPrint(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
