// Tables of script cases: each runs in a fresh engine in the test's folder and is checked for
// its result, GRET, GRETS, GRETCMD and everything it printed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "script_fixture.h"

struct TScriptCase {
    const char* pszName;
    std::string strScript;
    int32_t nResult;
    int32_t nGRet;
    std::string strGRets;
    int32_t nGRetCmd;
    // The whole output; one that begins with "~" only has to contain the rest.
    std::string strOutput;
    std::vector<std::pair<std::string, std::string>> vecFiles = {};
};

// The closing line of a run.
std::string Fin(int32_t nResult);

class ScriptCaseTest : public ScriptTest {
protected:
    void RunCases(const std::vector<TScriptCase>& vecCases);
};
