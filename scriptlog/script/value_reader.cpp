/*
 * Turns the words at a unit's cursor into operand values for the interpreter. GetValue picks a
 * reader by the type of the current word; quoted strings go on to GetStringValue, and a dollar
 * sign to GetVarbValue. All readers share the cursor m_nCurWord and leave it just past the operand
 * on success, so successive operands are read by calling again. A failure prints a message and
 * returns a nonzero code. String bodies pass through ResolveEscapes and, in single quotes, then
 * through ExpandReferences.
 */
#include "scriptlog/script/value_reader.h"

#include <string>

#include "scriptlog/script/script_print.h"
#include "scriptlog/script/script_unit.h"
#include "scriptlog/script/varb.h"

// Accepts a literal only: GRET or $(i) is refused even when it holds an integer. A missing word
// gives the same code as a wrong one, unlike in GetValue. On failure the cursor and *pnValue stay
// as they were.
int32_t GetIntValue(CScriptUnit* pUnit, int32_t* pnValue) {
    const TWord* pWord = pUnit->CurWord();
    if (pWord == nullptr || pWord->GetType() != TYPE_NUMBER) {
        ScriptPrint("not an int value\n");
        return SCRIPT_ERR_PARAM;
    }
    *pnValue = pWord->GetIntValue();
    ++pUnit->m_nCurWord;
    return SCRIPT_OK;
}

namespace {

// The readers of the values that are texts, and the failures, kept out of line: every case
// of GetValue then ends in a return or a tail call, and the integer cases, which loops read
// most, run without a stack frame.
[[gnu::noinline]] int32_t ReadQuoted(CScriptUnit* pUnit, TScriptValue* pValue) {
    int32_t nResult = GetStringValue(pUnit, &pValue->strValue);
    if (nResult == 0) {
        pValue->bIsInt = false;
    }
    return nResult;
}

[[gnu::noinline]] int32_t ReadGRets(CScriptUnit* pUnit, TScriptValue* pValue) {
    pValue->bIsInt = false;
    pValue->strValue = pUnit->m_strGRets;
    ++pUnit->m_nCurWord;
    return SCRIPT_OK;
}

[[gnu::noinline]] int32_t NotAValue(const char* pszMessage, int32_t nResult) {
    ScriptPrint("%s", pszMessage);
    return nResult;
}

}  // namespace

// Only the member that bIsInt selects is written; the other keeps what an earlier read left there,
// so test bIsInt before using either.
int32_t GetValue(CScriptUnit* pUnit, TScriptValue* pValue) {
    const TWord* pWord = pUnit->CurWord();
    if (pWord == nullptr) {
        return NotAValue("not a value.\n", SCRIPT_ERR_MISSING);
    }
    switch (pWord->GetType()) {
        case TYPE_NUMBER:
            pValue->bIsInt = true;
            pValue->nValue = pWord->GetIntValue();
            ++pUnit->m_nCurWord;
            return SCRIPT_OK;
        case TYPE_SQUOTE:
        case TYPE_DQUOTE: return ReadQuoted(pUnit, pValue);
        case TYPE_DOLLAR: return GetVarbValue(pUnit, pValue);
        case TYPE_GRET:
            pValue->bIsInt = true;
            pValue->nValue = pUnit->m_nGRet;
            ++pUnit->m_nCurWord;
            return SCRIPT_OK;
        case TYPE_GRETS: return ReadGRets(pUnit, pValue);
        case TYPE_GRETCMD:
            pValue->bIsInt = true;
            pValue->nValue = pUnit->m_nGRetCmd;
            ++pUnit->m_nCurWord;
            return SCRIPT_OK;
        // A bare variable name ends here too, since a variable is read only through $(name).
        default: return NotAValue("value format error.\n", SCRIPT_ERR_PARAM);
    }
}

int32_t GetVarbValue(CScriptUnit* pUnit, TScriptValue* pValue) {
    const TSentence* pSentence = pUnit->CurSentence();
    const TWord* pDollar = pUnit->CurWord();
    if (pDollar == nullptr || pDollar->GetType() != TYPE_DOLLAR) {
        ScriptPrint("not a $ cmd.\n");
        return SCRIPT_ERR_MISSING;
    }
    // The reference is four words: dollar, opening bracket, name, closing bracket. GetWord gives
    // null past the end, so a sentence cut short fails the check below.
    uint32_t nAt = static_cast<uint32_t>(pUnit->m_nCurWord);
    const TWord* pOpen = pSentence->GetWord(nAt + 1);
    const TWord* pName = pSentence->GetWord(nAt + 2);
    const TWord* pClose = pSentence->GetWord(nAt + 3);
    if (pOpen == nullptr || pOpen->GetType() != TYPE_LPAREN || pName == nullptr || pName->GetType() != TYPE_NAME ||
        pClose == nullptr || pClose->GetType() != TYPE_RPAREN) {
        ScriptPrint("$ cmd not valid.LineNum=%d\n", pSentence->GetLineNum());
        return SCRIPT_ERR_PARAM;
    }
    // Passing the word rather than its text uses the lookup kept in it. A miss is kept as null,
    // which reads as nothing kept, so an undefined name is searched again each time.
    CVarbBaseType* pVarb = FindVisibleVarb(pUnit, *pName);
    if (pVarb == nullptr) {
        ScriptPrint("varb not define.name :%s\n", pName->Text().c_str());
        return SCRIPT_ERR_NOVARB;
    }
    if (pVarb->GetType() == VARB_INT) {
        pValue->bIsInt = true;
        pValue->nValue = static_cast<CIntVarbType*>(pVarb)->GetValue();
    } else if (pVarb->GetType() == VARB_STRING) {
        pValue->bIsInt = false;
        pValue->strValue = static_cast<CStrVarbType*>(pVarb)->GetValue();
    } else {
        ScriptPrint("varb type not define.name:%s\n", pName->Text().c_str());
        return SCRIPT_ERR_VARBKIND;
    }
    pUnit->m_nCurWord += 4;
    return SCRIPT_OK;
}

// Expects a quote, a text word and the same kind of quote again. *pstrValue is written only on
// success, but a failure after the first quote leaves the cursor inside the string.
int32_t GetStringValue(CScriptUnit* pUnit, std::string* pstrValue) {
    const TWord* pQuote = pUnit->CurWord();
    if (pQuote == nullptr) {
        ScriptPrint("not a string.\n");
        return SCRIPT_ERR_MISSING;
    }
    int32_t nQuote = pQuote->GetType();
    if (nQuote != TYPE_SQUOTE && nQuote != TYPE_DQUOTE) {
        ScriptPrint("string value format error.\n");
        return SCRIPT_ERR_PARAM;
    }
    ++pUnit->m_nCurWord;
    const TWord* pBody = pUnit->CurWord();
    if (pBody == nullptr || pBody->GetType() != TYPE_TEXT) {
        ScriptPrint("string value format error.\n");
        return SCRIPT_ERR_PARAM;
    }
    std::string strText = pBody->GetText();
    ++pUnit->m_nCurWord;
    const TWord* pClose = pUnit->CurWord();
    if (pClose == nullptr || pClose->GetType() != nQuote) {
        ScriptPrint("string value format error.\n");
        return SCRIPT_ERR_PARAM;
    }
    // Escapes go first, so a backslash sequence inside a variable's value is inserted literally
    // instead of being resolved.
    strText = ResolveEscapes(strText);
    if (nQuote == TYPE_SQUOTE) {
        strText = ExpandReferences(pUnit, strText);
    }
    *pstrValue = std::move(strText);
    ++pUnit->m_nCurWord;
    return SCRIPT_OK;
}

std::string ResolveEscapes(const std::string& strText) {
    std::string strOut;
    strOut.reserve(strText.size());
    for (size_t i = 0; i < strText.size(); ++i) {
        char c = strText[i];
        if (c != '\\' || i + 1 == strText.size()) {
            strOut.push_back(c);
            continue;
        }
        char cNext = strText[i + 1];
        switch (cNext) {
            case 't': strOut.push_back('\t'); break;
            case 'n': strOut.push_back('\n'); break;
            case '\'':
            case '"':
            case '\\': strOut.push_back(cNext); break;
            // Unknown escapes keep their backslash. ExpandReferences depends on this: it must
            // still see \$ to know that the dollar sign is literal.
            default:
                strOut.push_back(c);
                strOut.push_back(cNext);
                break;
        }
        // Skips the second character of the pair, so an escaped backslash followed by n gives a
        // backslash and an n, not a newline.
        ++i;
    }
    return strOut;
}

std::string ExpandReferences(CScriptUnit* pUnit, const std::string& strIn) {
    std::string strText = strIn;
    size_t nPos = 0;
    while (true) {
        size_t nDollar = strText.find('$', nPos);
        if (nDollar == std::string::npos) {
            break;
        }
        // Tested before the length check below, so that a \$ at the very end still loses its
        // backslash.
        if (nDollar > 0 && strText[nDollar - 1] == '\\') {
            strText.erase(nDollar - 1, 1);
            nPos = nDollar;  // just after the "$", which moved one place to the left
            continue;
        }
        // The shortest reference, $(), takes three characters, so nothing later can match either.
        if (strText.size() - nDollar < 3) {
            break;
        }
        if (strText[nDollar + 1] != '(') {
            nPos = nDollar + 1;
            continue;
        }
        size_t nClose = strText.find(')', nDollar + 2);
        // The scan goes on because a later \$ still has to lose its backslash.
        if (nClose == std::string::npos) {
            nPos = nDollar + 2;
            continue;
        }
        if (nClose == nDollar + 2) {
            strText.erase(nDollar, 3);
            nPos = nDollar;
            continue;
        }
        // The name is taken exactly, spaces included, up to the first closing bracket.
        std::string strName = strText.substr(nDollar + 2, nClose - nDollar - 2);
        CVarbBaseType* pVarb = FindVisibleVarb(pUnit, strName);
        std::string strValue;
        if (pVarb != nullptr && pVarb->GetType() == VARB_INT) {
            strValue = std::to_string(static_cast<CIntVarbType*>(pVarb)->GetValue());
        } else if (pVarb != nullptr && pVarb->GetType() == VARB_STRING) {
            strValue = static_cast<CStrVarbType*>(pVarb)->GetValue();
        } else {
            // Not an error for the caller: the reference stays in the text. Resuming right after
            // the dollar sign lets an inner one expand: with b = 5, $(a$(b)) becomes $(a5), which
            // is not looked up again.
            ScriptPrint("$ varb in string cannot be find.\n");
            nPos = nDollar + 1;
            continue;
        }
        strText.replace(nDollar, nClose - nDollar + 1, strValue);
        // Continues behind the inserted value, so references inside it are not expanded and a
        // variable naming itself cannot loop. With n = 12, "v=$(n)!" has nDollar 2 and nClose 5;
        // four characters are replaced, giving "v=12!", and nPos is 4.
        nPos = nDollar + strValue.size();
    }
    return strText;
}
