// Script variables: integers and strings with an export (environment) flag.
#pragma once

#include <cstdint>
#include <string>

enum : int32_t {
    VARB_INT = 0,
    VARB_STRING = 1,
};

class CVarbBaseType {
public:
    CVarbBaseType(int32_t nVarbType, bool bEnv) : m_nVarbType(nVarbType), m_bEnv(bEnv) {}
    virtual ~CVarbBaseType() = default;

    int32_t GetType() const { return m_nVarbType; }
    bool IsEnv() const { return m_bEnv; }
    void SetEnv(bool bEnv);

private:
    int32_t m_nVarbType;
    bool m_bEnv;
};

class CIntVarbType : public CVarbBaseType {
public:
    explicit CIntVarbType(bool bEnv) : CVarbBaseType(VARB_INT, bEnv) {}
    int32_t GetValue() const { return m_nValue; }
    void SetValue(int32_t nValue) { m_nValue = nValue; }

private:
    int32_t m_nValue = 0;
};

class CStrVarbType : public CVarbBaseType {
public:
    explicit CStrVarbType(bool bEnv) : CVarbBaseType(VARB_STRING, bEnv) {}
    std::string GetValue() const { return m_strValue; }
    // Takes the bytes before the first NUL.
    void SetValue(const char* pszValue) { m_strValue = pszValue; }

private:
    std::string m_strValue;
};

class CScriptUnit;
class TWord;

// A count that moves on whenever a variable of any unit is defined or deleted or changes its
// export flag: a lookup kept from an earlier generation may be out of date.
uint64_t VarbGeneration();
void NextVarbGeneration();

// Scope rules along the chain of units that run each other with "script".
// Visible: own variable; else the nearest ancestor's exported one; else the farthest
// ancestor's, exported or not. Used by $(varname), single-quoted strings and "set".
CVarbBaseType* FindVisibleVarb(CScriptUnit* pUnit, const std::string& strName);
// The same for the name word of a sentence of the unit, kept in the word between lookups.
CVarbBaseType* FindVisibleVarb(CScriptUnit* pUnit, const TWord& name);
// Exported: own variable; else the nearest ancestor's exported one. Used by "ifdef" and
// "cancelenv".
CVarbBaseType* FindExportedVarb(CScriptUnit* pUnit, const std::string& strName);
