// "add", and the two-integer family "sub", "mul" and "div".
#include <vector>
#include <cstdint>
#include <string>

#include "scriptlog/script/cmd_table.h"
#include "scriptlog/script/script_print.h"
#include "scriptlog/script/script_unit.h"
#include "scriptlog/script/value_reader.h"

namespace {

// What distinguishes one two-integer command from another: its keyword, its messages and the
// function that computes the result. RunArith does the rest for all three.
struct TArithOp {
    int32_t nKeyword;
    const char* pszNotCmd;
    const char* pszParam1;
    const char* pszParam2;
    const char* pszSyntax;
    int32_t (*pfApply)(int32_t, int32_t);
};

// Goes through unsigned arithmetic because signed overflow is undefined: INT32_MIN - 1 gives
// INT32_MAX.
int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// Keeps the low 32 bits of the product, so 65536 * 65536 gives 0.
int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Truncates toward zero; the one quotient that does not fit (INT32_MIN / -1) wraps to INT32_MIN.
int32_t WrapDiv(int32_t a, int32_t b) { return (a == INT32_MIN && b == -1) ? INT32_MIN : a / b; }

const TArithOp kSub = {TYPE_SUB,
                       "not a sub cmd.\n",
                       "sub cmd param 1 err.\n",
                       "sub cmd param 2 err.\n",
                       "sub cmd syntax err, no semicolon.\n",
                       WrapSub};
const TArithOp kMul = {TYPE_MUL,
                       "not a mul cmd.\n",
                       "mul cmd param 1 err.\n",
                       "mul cmd param 2 err.\n",
                       "mul cmd syntax err, no semicolon.\n",
                       WrapMul};
const TArithOp kDiv = {TYPE_DIV,
                       "not a div cmd.\n",
                       "div cmd param 1 err.\n",
                       "div cmd param 2 err.\n",
                       "div cmd syntax err, no semicolon.\n",
                       WrapDiv};

// Reads one integer operand; a failed read or a string prints the operand message.
int32_t ReadIntOperand(CScriptUnit* pUser, const char* pszMessage, int32_t* pnValue) {
    // The caller's variable is written only on success; a string is refused with SCRIPT_ERR_PARAM,
    // while a failed read passes on its own code.
    TScriptValue value;
    int32_t nResult = GetValue(pUser, &value);
    if (nResult != 0) {
        ScriptPrint("%s", pszMessage);
        return nResult;
    }
    if (!value.bIsInt) {
        ScriptPrint("%s", pszMessage);
        return SCRIPT_ERR_PARAM;
    }
    *pnValue = value.nValue;
    return SCRIPT_OK;
}

// Checks keyword, both operands, semicolon and divisor in that order, and writes m_nGRet only when
// all have passed. "sub 7 10;" leaves -3 there. After an error the former result remains and the
// cursor is not moved back.
int32_t RunArith(CScriptUnit* pUser, const TArithOp& op) {
    const TWord* pWord = pUser->CurWord();
    if (pWord == nullptr || pWord->GetType() != op.nKeyword) {
        ScriptPrint("%s", op.pszNotCmd);
        return SCRIPT_ERR_MISSING;
    }
    ++pUser->m_nCurWord;
    int32_t nFirst = 0;
    int32_t nSecond = 0;
    int32_t nResult = ReadIntOperand(pUser, op.pszParam1, &nFirst);
    if (nResult != 0) {
        return nResult;
    }
    nResult = ReadIntOperand(pUser, op.pszParam2, &nSecond);
    if (nResult != 0) {
        return nResult;
    }
    // Exactly two operands are taken, so a third one ends up here as a syntax error.
    if (pUser->CurType() != TYPE_SEMICOLON) {
        ScriptPrint("%s", op.pszSyntax);
        return SCRIPT_ERR_SYNTAX;
    }
    // Must come before pfApply, since WrapDiv guards only against the overflowing quotient and an
    // integer division by zero is undefined.
    if (op.nKeyword == TYPE_DIV && nSecond == 0) {
        ScriptPrint("cannot div by zero.\n");
        return SCRIPT_ERR_DIVZERO;
    }
    ++pUser->m_nCurWord;
    pUser->m_nGRet = op.pfApply(nFirst, nSecond);
    return SCRIPT_OK;
}

}  // namespace

int32_t SubCmd(CScriptUnit* pUser) { return RunArith(pUser, kSub); }
int32_t MulCmd(CScriptUnit* pUser) { return RunArith(pUser, kMul); }
int32_t DivCmd(CScriptUnit* pUser) { return RunArith(pUser, kDiv); }

// Takes one or more operands up to the semicolon. If all are integers the sum goes to m_nGRet; a
// single string among them turns the whole result into text in m_strGRets, so 1, "a" and 2 give
// "1a2". Only one of the two results is written, and the other keeps its earlier value.
int32_t AddCmd(CScriptUnit* pUser) {
    const TWord* pWord = pUser->CurWord();
    if (pWord == nullptr || pWord->GetType() != TYPE_ADD) {
        ScriptPrint("not a add cmd.\n");
        return SCRIPT_ERR_MISSING;
    }
    ++pUser->m_nCurWord;
    // Each operand is read once (a read may print, as a message operand does); the values
    // are kept for the joined text, in the unit's list that is reused from call to call.
    std::vector<TScriptValue>& vecValues = pUser->m_vecAddValues;
    vecValues.clear();
    // Unsigned, so that a sum too large wraps instead of overflowing: 2147483647 and 1 give
    // -2147483648.
    uint32_t nSum = 0;
    bool bAllInts = true;
    int32_t nResult = SCRIPT_OK;
    // The semicolon is looked for only after a read, so the first operand is not optional.
    while (true) {
        TScriptValue& value = vecValues.emplace_back();
        nResult = GetValue(pUser, &value);
        if (nResult != 0) {
            break;
        }
        // Strings add their nValue as well, which does no harm because the sum is used only when
        // bAllInts is still true.
        nSum += static_cast<uint32_t>(value.nValue);
        bAllInts = bAllInts && value.bIsInt;
        const TWord* pNext = pUser->CurWord();
        // The words ran out before a semicolon; without this check the next line would use a null
        // pointer.
        if (pNext == nullptr) {
            ScriptPrint("add cmd not end with semicolon.\n");
            nResult = SCRIPT_ERR_SYNTAX;
            break;
        }
        if (pNext->GetType() == TYPE_SEMICOLON) {
            break;
        }
    }
    if (nResult == SCRIPT_OK && bAllInts) {
        pUser->m_nGRet = static_cast<int32_t>(nSum);
    } else if (nResult == SCRIPT_OK) {
        std::string strJoined;
        for (const TScriptValue& value : vecValues)
            strJoined += value.bIsInt ? std::to_string(value.nValue) : value.strValue;
        pUser->m_strGRets = std::move(strJoined);
    }
    vecValues.clear();  // no string operand kept until the next call
    // Passes the semicolon on success. The failures that leave the loop also come through here and
    // move one word on, unlike those of RunArith.
    ++pUser->m_nCurWord;
    return nResult;
}
