#include "scriptlog/script/script_format.h"

#include <cstdio>
#include <cstring>

namespace {

// Width and precision beyond this are clamped: no output is longer than the largest buffer.
constexpr int kMaxField = 4096;

class CFormatter {
public:
    CFormatter(const std::vector<TScriptValue>& vecArgs, size_t nMaxLen) : m_vecArgs(vecArgs), m_nMaxLen(nMaxLen) {}

    void Put(const char* p, size_t n) {
        size_t nRoom = m_nMaxLen - m_strOut.size();
        m_strOut.append(p, n < nRoom ? n : nRoom);
    }
    bool Full() const { return m_strOut.size() >= m_nMaxLen; }

    // Handles one conversion starting at the "%" at nPos; returns the position after it.
    size_t Conversion(const std::string& strFormat, size_t nPos);

    std::string m_strOut;

private:
    const TScriptValue* NextArg() { return m_nNext < m_vecArgs.size() ? &m_vecArgs[m_nNext++] : nullptr; }
    // Reads digits or "*" of a width or precision into nValue; false when "*" has no integer.
    bool Field(const std::string& strFormat, size_t* pnPos, int* pnValue, bool* pbGiven);

    const std::vector<TScriptValue>& m_vecArgs;
    size_t m_nMaxLen;
    size_t m_nNext = 0;
};

bool CFormatter::Field(const std::string& strFormat, size_t* pnPos, int* pnValue, bool* pbGiven) {
    size_t& nPos = *pnPos;
    if (nPos < strFormat.size() && strFormat[nPos] == '*') {
        ++nPos;
        const TScriptValue* pArg = NextArg();
        if (pArg == nullptr || !pArg->bIsInt) {
            return false;
        }
        *pnValue = pArg->nValue;
        *pbGiven = true;
        return true;
    }
    long nValue = 0;
    while (nPos < strFormat.size() && strFormat[nPos] >= '0' && strFormat[nPos] <= '9') {
        nValue = nValue * 10 + (strFormat[nPos] - '0');
        if (nValue > kMaxField) {
            nValue = kMaxField;
        }
        *pbGiven = true;
        ++nPos;
    }
    *pnValue = static_cast<int>(nValue);
    return true;
}

size_t CFormatter::Conversion(const std::string& strFormat, size_t nStart) {
    size_t nPos = nStart + 1;
    if (nPos < strFormat.size() && strFormat[nPos] == '%') {
        Put("%", 1);
        return nPos + 1;
    }
    std::string strFlags;
    while (nPos < strFormat.size() && std::strchr("-+ #0", strFormat[nPos]) != nullptr && strFormat[nPos] != '\0') {
        strFlags.push_back(strFormat[nPos++]);
    }
    int nWidth = 0;
    bool bWidth = false;
    bool bOk = Field(strFormat, &nPos, &nWidth, &bWidth);
    int nPrecision = 0;
    bool bPrecision = false;
    if (bOk && nPos < strFormat.size() && strFormat[nPos] == '.') {
        ++nPos;
        bool bDigits = false;
        bOk = Field(strFormat, &nPos, &nPrecision, &bDigits);
        bPrecision = true;
    }
    while (nPos < strFormat.size() && std::strchr("hlLqjzt", strFormat[nPos]) != nullptr && strFormat[nPos] != '\0') {
        ++nPos;
    }
    if (nPos >= strFormat.size()) {
        Put(strFormat.data() + nStart, strFormat.size() - nStart);
        return strFormat.size();
    }
    char cConv = strFormat[nPos++];
    bool bIntConv = std::strchr("diuoxXc", cConv) != nullptr;
    bool bStrConv = cConv == 's';
    const TScriptValue* pArg = (bOk && (bIntConv || bStrConv)) ? NextArg() : nullptr;
    if (pArg == nullptr || pArg->bIsInt != bIntConv) {
        Put(strFormat.data() + nStart, nPos - nStart);
        return nPos;
    }
    // A negative "*" width means left alignment, as in C.
    if (nWidth < 0) {
        strFlags.push_back('-');
        nWidth = nWidth == INT32_MIN ? kMaxField : -nWidth;
    }
    if (nWidth > kMaxField) {
        nWidth = kMaxField;
    }
    if (nPrecision > kMaxField) {
        nPrecision = kMaxField;
    }
    std::string strSpec = "%" + strFlags;
    if (bWidth) {
        strSpec += std::to_string(nWidth);
    }
    if (bPrecision && nPrecision >= 0) {
        strSpec += "." + std::to_string(nPrecision);
    }
    strSpec.push_back(cConv);
    char achBuf[2 * kMaxField + 64];
    int nLen;
    if (bStrConv) {
        // The precision bounds the characters taken from the string; the width pads it.
        size_t nTake = pArg->strValue.size();
        if (bPrecision && nPrecision >= 0 && static_cast<size_t>(nPrecision) < nTake) {
            nTake = static_cast<size_t>(nPrecision);
        }
        if (nTake > kMaxField) {
            nTake = kMaxField;
        }
        std::string strPart = pArg->strValue.substr(0, nTake);
        nLen = std::snprintf(achBuf, sizeof(achBuf), strSpec.c_str(), strPart.c_str());
    } else if (cConv == 'd' || cConv == 'i' || cConv == 'c') {
        nLen = std::snprintf(achBuf, sizeof(achBuf), strSpec.c_str(), static_cast<int>(pArg->nValue));
    } else {
        nLen = std::snprintf(achBuf, sizeof(achBuf), strSpec.c_str(), static_cast<unsigned>(pArg->nValue));
    }
    if (nLen > 0) {
        Put(achBuf, static_cast<size_t>(nLen) < sizeof(achBuf) ? static_cast<size_t>(nLen) : sizeof(achBuf) - 1);
    }
    return nPos;
}

}  // namespace

std::string FormatScriptText(const std::string& strFormat, const std::vector<TScriptValue>& vecArgs, size_t nMaxLen) {
    CFormatter formatter(vecArgs, nMaxLen);
    size_t nPos = 0;
    while (nPos < strFormat.size() && !formatter.Full()) {
        size_t nPercent = strFormat.find('%', nPos);
        if (nPercent == std::string::npos) {
            formatter.Put(strFormat.data() + nPos, strFormat.size() - nPos);
            break;
        }
        formatter.Put(strFormat.data() + nPos, nPercent - nPos);
        nPos = formatter.Conversion(strFormat, nPercent);
    }
    return formatter.m_strOut;
}
