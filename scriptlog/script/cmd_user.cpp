// Sentences that begin with a plain name: commands that the host registered.
#include <memory>
#include <string>
#include <vector>

#include "scriptlog/script/cmd_table.h"
#include "scriptlog/script/parse_manager.h"
#include "scriptlog/script/script_print.h"
#include "scriptlog/script/script_unit.h"
#include "scriptlog/script/value_reader.h"

namespace {

constexpr size_t kUserResultSize = 1048576;

}  // namespace

int32_t RegisterFunCmd(CScriptUnit* pUser) {
    if (pUser == nullptr || pUser->m_pParseManager == nullptr) {
        ScriptPrint("RegisterFunCmd: pUser=0x%zx.m_pParseManager=0x%zx\n", reinterpret_cast<size_t>(pUser),
                    reinterpret_cast<size_t>(pUser != nullptr ? pUser->m_pParseManager : nullptr));
        return SCRIPT_ERR_MISSING;
    }
    const TSentence* pSentence = pUser->CurSentence();
    if (pSentence == nullptr) {
        ScriptPrint("RegisterFunCmd: GetSentence fail.\n");
        return SCRIPT_ERR_MISSING;
    }
    const TWord* pName = pUser->CurWord();
    if (pName == nullptr || pName->GetType() != TYPE_NAME) {
        ScriptPrint("RegisterFunCmd: GetWord fail.LineNum=%d\n", pSentence->GetLineNum());
        return SCRIPT_ERR_MISSING;
    }
    const std::string strName = pName->GetText();
    ScriptCmdFunc pfCmd = pUser->m_pParseManager->FindCmd(strName.c_str());
    if (pfCmd == nullptr) {
        ScriptPrint("%s Cmd: undefined cmd.LineNum=%d\n", strName.c_str(), pSentence->GetLineNum());
        return SCRIPT_ERR_UNDEFINED;
    }
    ++pUser->m_nCurWord;
    std::vector<std::string> vecArgs;
    while (pUser->CurType() != TYPE_SEMICOLON) {
        TScriptValue value;
        int32_t nResult = GetValue(pUser, &value);
        if (nResult != 0) {
            ScriptPrint("%s Cmd: Invalid param.LineNum=%d\n", strName.c_str(), pSentence->GetLineNum());
            return nResult;
        }
        vecArgs.push_back(value.bIsInt ? std::to_string(value.nValue) : value.strValue);
    }
    std::vector<char*> vecArgv;
    for (std::string& strArg : vecArgs) {
        vecArgv.push_back(strArg.data());
    }
    auto pBuffer = std::make_unique<char[]>(kUserResultSize);  // zero-filled
    int32_t nRet = pfCmd(static_cast<int32_t>(vecArgv.size()), vecArgv.empty() ? nullptr : vecArgv.data(),
                         &pUser->m_nGRet, pBuffer.get());
    pUser->m_nGRetCmd = nRet;
    // A handler that filled the whole buffer gets its text cut at the last byte.
    pBuffer[kUserResultSize - 1] = '\0';
    pUser->m_strGRets = pBuffer.get();
    ++pUser->m_nCurWord;
    return SCRIPT_OK;
}
