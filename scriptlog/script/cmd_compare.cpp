// "greater", "less", "equal" and "unequal": GRET = 1 when the relation holds, else 0.
#include <cstring>

#include "scriptlog/script/cmd_table.h"
#include "scriptlog/script/script_print.h"
#include "scriptlog/script/script_unit.h"
#include "scriptlog/script/value_reader.h"

namespace {

// The row of one comparison: its keyword, a message for each way to fail, and a test on the order
// of the operands. Reducing both integers and strings to an order first lets the same test serve
// both types.
struct TCompareOp {
    int32_t nKeyword;
    const char* pszNoSentence;
    const char* pszNotCmd;
    const char* pszParam;
    const char* pszFirst;
    const char* pszSecond;
    const char* pszType;
    const char* pszSemicolon;
    bool (*pfHolds)(int nOrder);  // nOrder: <0, 0 or >0 for first against second
};

// The tests look only at the sign of the order, because strcmp promises no particular size for a
// result other than 0.
const TCompareOp kGreater = {TYPE_GREATER,
                             "not greater cmd.\n",
                             "not Greater cmd.\n",
                             "Greater cmd param invalid.\n",
                             "Greater cmd first param invalid.\n",
                             "Greater cmd second param invalid.\n",
                             "Greater cmd param is different type.\n",
                             "greater cmd not end with semicolon.\n",
                             [](int n) { return n > 0; }};
const TCompareOp kLess = {TYPE_LESS,
                          "not less cmd.\n",
                          "not less cmd.\n",
                          "less cmd param invalid.\n",
                          "less cmd first param invalid.\n",
                          "less cmd second param invalid.\n",
                          "less cmd param is different type.\n",
                          "less cmd not end with semicolon.\n",
                          [](int n) { return n < 0; }};
const TCompareOp kEqual = {TYPE_EQUAL,
                           "not equal cmd.\n",
                           "not equal cmd.\n",
                           "equal cmd param invalid.\n",
                           "equal cmd first param invalid.\n",
                           "equal cmd second param invalid.\n",
                           "equal cmd param is different type.\n",
                           "equal cmd not end with semicolon.\n",
                           [](int n) { return n == 0; }};
const TCompareOp kUnequal = {TYPE_UNEQUAL,
                             "not unequal cmd.\n",
                             "not unequal cmd.\n",
                             "unequal cmd param invalid.\n",
                             "unequal cmd first param invalid.\n",
                             "unequal cmd second param invalid.\n",
                             "unequal cmd param is different type.\n",
                             "unequal cmd not end with semicolon.\n",
                             [](int n) { return n != 0; }};

// Byte order as unsigned bytes up to the first NUL of either text.
int CompareText(const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()); }

// Shared body of the four commands. For "greater 5 3;" the order is 1, so m_nGRet becomes 1; "less
// 5 3;" has the same order and gives 0. The cursor ends after the semicolon in a statement and
// after the second operand in a condition.
int32_t RunCompare(CScriptUnit* pUser, const TCompareOp& op) {
    if (pUser->CurSentence() == nullptr) {
        ScriptPrint("%s", op.pszNoSentence);
        return SCRIPT_ERR_MISSING;
    }
    if (pUser->CurType() != op.nKeyword) {
        ScriptPrint("%s", op.pszNotCmd);
        return SCRIPT_ERR_MISSING;
    }
    ++pUser->m_nCurWord;
    // Tells a command without operands apart from one whose first operand cannot be read, which
    // has its own message below.
    if (pUser->CurWord() == nullptr) {
        ScriptPrint("%s", op.pszParam);
        return SCRIPT_ERR_PARAM;
    }
    TScriptValue first;
    TScriptValue second;
    int32_t nResult = GetValue(pUser, &first);
    if (nResult != 0) {
        ScriptPrint("%s", op.pszFirst);
        return nResult;
    }
    nResult = GetValue(pUser, &second);
    if (nResult != 0) {
        ScriptPrint("%s", op.pszSecond);
        return nResult;
    }
    // Integers and strings are not converted into each other, so comparing 5 with "5" is an error
    // and leaves m_nGRet as it was.
    if (first.bIsInt != second.bIsInt) {
        ScriptPrint("%s", op.pszType);
        return SCRIPT_ERR_PARAM;
    }
    // Integers are compared rather than subtracted, since a difference such as INT32_MIN - 1 would
    // overflow. Strings go by their bytes, so "10" comes before "9" although the number is larger.
    int nOrder = first.bIsInt ? (first.nValue < second.nValue ? -1 : (first.nValue > second.nValue ? 1 : 0))
                              : CompareText(first.strValue, second.strValue);
    // Set before the semicolon is checked, so the result is there even when the sentence then
    // fails with SCRIPT_ERR_SYNTAX.
    pUser->m_nGRet = op.pfHolds(nOrder) ? 1 : 0;
    // GetExpressValue turns m_bStatement off while it evaluates a condition, where a closing
    // parenthesis follows the operands instead of a semicolon. The cursor then stays on that word,
    // and GetExpressValue itself steps past it.
    if (pUser->m_bStatement) {
        if (pUser->CurType() != TYPE_SEMICOLON) {
            ScriptPrint("%s", op.pszSemicolon);
            return SCRIPT_ERR_SYNTAX;
        }
        ++pUser->m_nCurWord;
    }
    return SCRIPT_OK;
}

}  // namespace

// The keyword is checked again inside, so calling one of these four on another command's sentence
// fails with SCRIPT_ERR_MISSING before any operand is read.
int32_t GreaterCmd(CScriptUnit* pUser) { return RunCompare(pUser, kGreater); }
int32_t LessCmd(CScriptUnit* pUser) { return RunCompare(pUser, kLess); }
int32_t EqualCmd(CScriptUnit* pUser) { return RunCompare(pUser, kEqual); }
int32_t UnequalCmd(CScriptUnit* pUser) { return RunCompare(pUser, kUnequal); }
