// The value reader: one operand at the unit's word cursor.
#pragma once

#include <cstdint>
#include <string>

class CScriptUnit;

struct TScriptValue {
    bool bIsInt = false;
    int32_t nValue = 0;
    std::string strValue;
};

// Reads one value (integer literal, quoted string, $(varname), GRET, GRETS, GRETCMD) and
// moves the cursor past it; 0, or 1, 6, 7, 8 with the message printed.
int32_t GetValue(CScriptUnit* pUnit, TScriptValue* pValue);
int32_t GetIntValue(CScriptUnit* pUnit, int32_t* pnValue);
// $(varname) at the cursor.
int32_t GetVarbValue(CScriptUnit* pUnit, TScriptValue* pValue);
// A quoted string at the cursor, escapes resolved, $(varname) expanded in single quotes.
int32_t GetStringValue(CScriptUnit* pUnit, std::string* pstrValue);

// The two passes of GetStringValue, on their own.
std::string ResolveEscapes(const std::string& strText);
std::string ExpandReferences(CScriptUnit* pUnit, const std::string& strText);
