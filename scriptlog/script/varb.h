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
    void SetEnv(bool bEnv) { m_bEnv = bEnv; }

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

// Scope rules along the chain of units that run each other with "script".
// Visible: own variable; else the nearest ancestor's exported one; else the farthest
// ancestor's, exported or not. Used by $(varname), single-quoted strings and "set".
CVarbBaseType* FindVisibleVarb(CScriptUnit* pUnit, const std::string& strName);
// Exported: own variable; else the nearest ancestor's exported one. Used by "ifdef" and
// "cancelenv".
CVarbBaseType* FindExportedVarb(CScriptUnit* pUnit, const std::string& strName);
