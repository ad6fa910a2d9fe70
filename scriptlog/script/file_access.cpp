#include "scriptlog/script/file_access.h"

#include <cerrno>

#include "scriptlog/script/harness_limits.h"

namespace {

// A name that stays below the harness folder: relative, without ".." parts.
bool StaysInside(const std::string& strName) {
    if (strName.empty() || strName[0] == '/') {
        return false;
    }
    size_t nStart = 0;
    while (nStart <= strName.size()) {
        size_t nEnd = strName.find('/', nStart);
        if (nEnd == std::string::npos) {
            nEnd = strName.size();
        }
        if (strName.compare(nStart, nEnd - nStart, "..") == 0) {
            return false;
        }
        nStart = nEnd + 1;
    }
    return true;
}

}  // namespace

FilePtr OpenScriptFile(const std::string& strName, const char* pszMode) {
    std::string strRoot = script_harness::GetFileRoot();
    if (strRoot.empty()) {
        return FilePtr(std::fopen(strName.c_str(), pszMode));
    }
    if (!StaysInside(strName)) {
        errno = EACCES;
        return nullptr;
    }
    return FilePtr(std::fopen((strRoot + "/" + strName).c_str(), pszMode));
}

std::string ReadWholeFile(std::FILE* pFile) {
    std::string strText;
    int nChar;
    while ((nChar = std::fgetc(pFile)) != EOF) {
        if (nChar == '\n' && !strText.empty() && strText.back() == '\r') {
            strText.back() = '\n';
        } else {
            strText.push_back(static_cast<char>(nChar));
        }
    }
    return strText;
}
