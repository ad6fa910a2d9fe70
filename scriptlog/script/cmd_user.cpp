// Sentences that begin with a plain name: commands that the host registered.
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "scriptlog/script/cmd_table.h"
#include "scriptlog/script/parse_manager.h"
#include "scriptlog/script/script_print.h"
#include "scriptlog/script/script_unit.h"
#include "scriptlog/script/value_reader.h"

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
    const std::string& strName = pName->Text();
    ScriptCmdFunc pfCmd = pUser->m_pParseManager->FindCmd(strName);
    if (pfCmd == nullptr) {
        ScriptPrint("%s Cmd: undefined cmd.LineNum=%d\n", strName.c_str(), pSentence->GetLineNum());
        return SCRIPT_ERR_UNDEFINED;
    }
    ++pUser->m_nCurWord;
    // The unit's argument texts are reused from call to call (a unit runs one command at a
    // time), so a call allocates only for texts longer than any before.
    std::vector<std::string>& vecArgs = pUser->m_vecHostArgs;
    size_t nArgs = 0;
    while (pUser->CurType() != TYPE_SEMICOLON) {
        TScriptValue value;
        int32_t nResult = GetValue(pUser, &value);
        if (nResult != 0) {
            ScriptPrint("%s Cmd: Invalid param.LineNum=%d\n", strName.c_str(), pSentence->GetLineNum());
            return nResult;
        }
        if (nArgs == vecArgs.size()) {
            vecArgs.emplace_back();
        }
        std::string& strArg = vecArgs[nArgs++];
        if (value.bIsInt) {
            char szNumber[16];
            auto conv = std::to_chars(szNumber, szNumber + sizeof(szNumber), value.nValue);
            strArg.assign(szNumber, conv.ptr);
        } else {
            strArg.swap(value.strValue);
        }
    }
    std::vector<char*>& vecArgv = pUser->m_vecHostArgv;
    vecArgv.clear();
    for (size_t i = 0; i < nArgs; ++i) {
        vecArgv.push_back(vecArgs[i].data());
    }
    CZeroBuffer& buffer = pUser->m_hostResult;
    std::unique_ptr<char[]> pHeap;
    char* pszBuffer = buffer.Acquire();
    if (pszBuffer == nullptr) {
        pHeap = std::make_unique<char[]>(kHostResultSize);  // zero-filled
        pszBuffer = pHeap.get();
    }
    int32_t nRet =
        pfCmd(static_cast<int32_t>(nArgs), nArgs == 0 ? nullptr : vecArgv.data(), &pUser->m_nGRet, pszBuffer);
    pUser->m_nGRetCmd = nRet;
    // A handler that filled the whole buffer gets its text cut at the last byte (read up to
    // there only, so that the buffer's last page is not touched on every call).
    pUser->m_strGRets.assign(pszBuffer, strnlen(pszBuffer, kHostResultSize - 1));
    if (pHeap == nullptr) {
        buffer.Release();
    }
    ++pUser->m_nCurWord;
    return SCRIPT_OK;
}
