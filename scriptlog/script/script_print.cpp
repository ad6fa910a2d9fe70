#include "scriptlog/script/script_print.h"

#include <cstdarg>
#include <cstdio>

void ScriptPrint(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    std::vfprintf(stdout, pszFormat, args);
    va_end(args);
}
