// "printf", "sprintf" and "rand".
#include <cstdio>
#include <ctime>
#include <vector>

#include "scriptlog/script/cmd_table.h"
#include "scriptlog/script/script_format.h"
#include "scriptlog/script/script_print.h"
#include "scriptlog/script/script_unit.h"
#include "scriptlog/script/value_reader.h"

namespace {

constexpr size_t kMaxFormatArgs = 50;

struct TFormatCmd {
    int32_t nKeyword;
    const char* pszNotCmd;
    const char* pszParam;
    const char* pszFirst;
    const char* pszNotValue;
    const char* pszSemicolon;
};

const TFormatCmd kPrintf = {TYPE_PRINTF,
                            "not printf cmd.\n",
                            "printf cmd param err.\n",
                            "printf cmd first param must be string.\n",
                            "printf param is not a value.\n",
                            "printf cmd not end with semicolon.\n"};
const TFormatCmd kSprintf = {TYPE_SPRINTF,
                             "not sprintf cmd.\n",
                             "sprintf cmd param err.\n",
                             "sprintf cmd first param must be string.\n",
                             "sprintf param is not a value.\n",
                             "sprintf cmd not end with semicolon.\n"};

// Reads the format and its arguments up to the ";" and steps over it. Values beyond the 50th
// are read but take part in no conversion.
int32_t ReadFormat(CScriptUnit* pUser, const TFormatCmd& cmd, std::string* pstrFormat,
                   std::vector<TScriptValue>* pvecArgs) {
    if (pUser->CurType() != cmd.nKeyword) {
        ScriptPrint("%s", cmd.pszNotCmd);
        return SCRIPT_ERR_MISSING;
    }
    ++pUser->m_nCurWord;
    if (pUser->CurWord() == nullptr) {
        ScriptPrint("%s", cmd.pszParam);
        return SCRIPT_ERR_PARAM;
    }
    TScriptValue format;
    int32_t nResult = GetValue(pUser, &format);
    if (nResult != 0) {
        ScriptPrint("%s", cmd.pszParam);
        return nResult;
    }
    if (format.bIsInt) {
        ScriptPrint("%s", cmd.pszFirst);
        return SCRIPT_ERR_PARAM;
    }
    while (true) {
        const TWord* pWord = pUser->CurWord();
        if (pWord == nullptr) {
            ScriptPrint("%s", cmd.pszSemicolon);
            return SCRIPT_ERR_SYNTAX;
        }
        if (pWord->GetType() == TYPE_SEMICOLON) {
            break;
        }
        TScriptValue value;
        nResult = GetValue(pUser, &value);
        if (nResult != 0) {
            ScriptPrint("%s", cmd.pszNotValue);
            return nResult;
        }
        if (pvecArgs->size() < kMaxFormatArgs) {
            pvecArgs->push_back(std::move(value));
        }
    }
    ++pUser->m_nCurWord;
    *pstrFormat = std::move(format.strValue);
    return SCRIPT_OK;
}

// The C runtime's generator, one state per thread.
thread_local uint32_t t_nRandState = 1;

int32_t DrawRand() {
    t_nRandState = t_nRandState * 214013u + 2531011u;
    return static_cast<int32_t>((t_nRandState >> 16) & 0x7fff);
}

int32_t ReadRandBound(CScriptUnit* pUser, const char* pszMessage, int32_t* pnValue) {
    TScriptValue value;
    if (GetValue(pUser, &value) != 0 || !value.bIsInt) {
        ScriptPrint("%s", pszMessage);
        return SCRIPT_ERR_PARAM;
    }
    *pnValue = value.nValue;
    return SCRIPT_OK;
}

}  // namespace

int32_t PrintfCmd(CScriptUnit* pUser) {
    std::string strFormat;
    std::vector<TScriptValue> vecArgs;
    int32_t nResult = ReadFormat(pUser, kPrintf, &strFormat, &vecArgs);
    if (nResult != 0) {
        return nResult;
    }
    // Without arguments the text goes out whole; with arguments it is cut at 499 characters.
    std::string strText = FormatScriptText(strFormat, vecArgs, vecArgs.empty() ? strFormat.size() : 499);
    std::fwrite(strText.data(), 1, strText.size(), stdout);
    return SCRIPT_OK;
}

int32_t SprintfCmd(CScriptUnit* pUser) {
    std::string strFormat;
    std::vector<TScriptValue> vecArgs;
    int32_t nResult = ReadFormat(pUser, kSprintf, &strFormat, &vecArgs);
    if (nResult != 0) {
        return nResult;
    }
    pUser->m_strGRets = FormatScriptText(strFormat, vecArgs, vecArgs.empty() ? 999 : 1999);
    return SCRIPT_OK;
}

int32_t RandCmd(CScriptUnit* pUser) {
    if (pUser->CurSentence() == nullptr) {
        ScriptPrint("not rand cmd.\n");
        return SCRIPT_ERR_MISSING;
    }
    if (pUser->CurType() != TYPE_RAND) {
        ScriptPrint("not a rand cmd.\n");
        return SCRIPT_ERR_MISSING;
    }
    ++pUser->m_nCurWord;
    int32_t nLow = 0;
    int32_t nHigh = 0;
    if (ReadRandBound(pUser, "rand cmd first param err.\n", &nLow) != 0 ||
        ReadRandBound(pUser, "rand cmd second param err.\n", &nHigh) != 0) {
        return SCRIPT_ERR_PARAM;
    }
    if (pUser->CurType() != TYPE_SEMICOLON) {
        ScriptPrint("rand cmd not ended with semicolon.\n");
        return SCRIPT_ERR_SYNTAX;
    }
    if (nLow >= nHigh) {
        ScriptPrint("rand cmd first param must be less than the second param.\n");
        return SCRIPT_ERR_PARAM;
    }
    t_nRandState = static_cast<uint32_t>(std::time(nullptr));
    // The span is computed in 64 bits, so the widest bounds cannot overflow.
    int64_t nSpan = static_cast<int64_t>(nHigh) - nLow + 1;
    pUser->m_nGRet = static_cast<int32_t>(nLow + DrawRand() % nSpan);
    ++pUser->m_nCurWord;
    return SCRIPT_OK;
}
