// "savetofile" and "readfrmfile".
#include <cerrno>
#include <string>

#include "scriptlog/script/cmd_table.h"
#include "scriptlog/script/file_access.h"
#include "scriptlog/script/script_print.h"
#include "scriptlog/script/script_unit.h"
#include "scriptlog/script/value_reader.h"

namespace {

// Reads one value that must be a string (bWantInt false) or an integer (true).
bool ReadTyped(CScriptUnit* pUser, bool bWantInt, TScriptValue* pValue) {
    return GetValue(pUser, pValue) == 0 && pValue->bIsInt == bWantInt;
}

}  // namespace

int32_t SaveToFileCmd(CScriptUnit* pUser) {
    if (pUser->CurSentence() == nullptr) {
        ScriptPrint("not savetofile cmd.\n");
        return SCRIPT_ERR_MISSING;
    }
    if (pUser->CurType() != TYPE_SAVETOFILE) {
        ScriptPrint("not a SaveToFile cmd.\n");
        return SCRIPT_ERR_MISSING;
    }
    ++pUser->m_nCurWord;
    TScriptValue file;
    TScriptValue text;
    if (!ReadTyped(pUser, false, &file)) {
        ScriptPrint("SaveToFile cmd first param err.\n");
        return SCRIPT_ERR_PARAM;
    }
    if (!ReadTyped(pUser, false, &text)) {
        ScriptPrint("SaveToFile cmd second param err.\n");
        return SCRIPT_ERR_PARAM;
    }
    const TWord* pNext = pUser->CurWord();
    if (pNext == nullptr) {
        ScriptPrint("SaveToFile cmd syntax err.\n");
        return SCRIPT_ERR_SYNTAX;
    }
    bool bReplace = false;
    if (pNext->GetType() != TYPE_SEMICOLON) {
        TScriptValue mode;
        if (!ReadTyped(pUser, true, &mode)) {
            ScriptPrint("SaveToFile cmd third param err.\n");
            return SCRIPT_ERR_PARAM;
        }
        bReplace = mode.nValue == 1;
        if (pUser->CurType() != TYPE_SEMICOLON) {
            ScriptPrint("savetofile cmd not end with semicolon.\n");
            return SCRIPT_ERR_SYNTAX;
        }
    }
    ++pUser->m_nCurWord;
    FilePtr pFile = OpenScriptFile(file.strValue, bReplace ? "w+" : "a+");
    if (!pFile) {
        ScriptPrint("SaveToFile File open err.errno:%d\n", errno);
        return SCRIPT_ERR_MISSING;
    }
    // Written as a text file of the system: each LF becomes CR LF, as readfrmfile and the
    // script command turn CR LF back into LF.
    std::string strOut;
    strOut.reserve(text.strValue.size());
    for (char c : text.strValue) {
        if (c == '\n') {
            strOut.push_back('\r');
        }
        strOut.push_back(c);
    }
    // A short write, or a close that cannot flush (a full disk), fails the command.
    const bool bWritten = std::fwrite(strOut.data(), 1, strOut.size(), pFile.get()) == strOut.size();
    const int nWriteErr = errno;
    const bool bClosed = std::fclose(pFile.release()) == 0;
    if (!bWritten || !bClosed) {
        ScriptPrint("SaveToFile File write err.errno:%d\n", bWritten ? errno : nWriteErr);
        return SCRIPT_ERR_MISSING;
    }
    return SCRIPT_OK;
}

int32_t ReadFromFileCmd(CScriptUnit* pUser) {
    if (pUser->CurSentence() == nullptr) {
        ScriptPrint("not readfrmfile cmd.\n");
        return SCRIPT_ERR_MISSING;
    }
    if (pUser->CurType() != TYPE_READFRMFILE) {
        ScriptPrint("not a ReadFromFile cmd.\n");
        return SCRIPT_ERR_MISSING;
    }
    ++pUser->m_nCurWord;
    TScriptValue file;
    if (!ReadTyped(pUser, false, &file)) {
        ScriptPrint("ReadFromFileCmd cmd first param err.\n");
        return SCRIPT_ERR_PARAM;
    }
    const TWord* pNext = pUser->CurWord();
    if (pNext == nullptr) {
        ScriptPrint("ReadFromFile cmd syntax err.\n");
        return SCRIPT_ERR_SYNTAX;
    }
    if (pNext->GetType() == TYPE_SEMICOLON) {
        FilePtr pFile = OpenScriptFile(file.strValue, "r");
        pUser->m_strGRets = pFile ? ReadWholeFile(pFile.get()) : std::string();
    }
    ++pUser->m_nCurWord;
    return SCRIPT_OK;
}
