// Words and sentences: what the scanner makes of a script text and the interpreter reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CVarbBaseType;

// Word type codes. The top four bits group them: 1 names, 2 statement keywords and built-in
// values, 3 literals, 4 library commands, 5 comparisons, 6 arithmetic, 7 brackets, 8 marks.
// Codes with the top bit set are negative as signed numbers.
enum : int32_t {
    TYPE_NAME = 0x10000000,
    TYPE_IF = 0x20000000,
    TYPE_ELSE = 0x20000001,
    TYPE_WHILE = 0x20000002,
    TYPE_RETURN = 0x20000003,
    TYPE_BREAK = 0x20000004,
    TYPE_EXIT = 0x20000005,
    TYPE_SET = 0x20000006,
    TYPE_CONTINUE = 0x20000007,
    TYPE_SCRIPT = 0x20000008,
    TYPE_EXPORT = 0x20000009,
    TYPE_INT = 0x2000000a,
    TYPE_STRING = 0x2000000b,
    TYPE_GRET = 0x2000000c,
    TYPE_GRETS = 0x2000000d,
    TYPE_GRETCMD = 0x2000000e,
    TYPE_DOLLAR = 0x2000000f,
    TYPE_NUMBER = 0x30000000,
    TYPE_TEXT = 0x30000001,
    TYPE_PRINTF = 0x40000000,
    TYPE_SPRINTF = 0x40000001,
    TYPE_RAND = 0x40000002,
    TYPE_READFRMFILE = 0x40000003,
    TYPE_SAVETOFILE = 0x40000004,
    TYPE_IFDEF = 0x40000005,
    TYPE_CANCELENV = 0x40000006,
    TYPE_DELVARB = 0x40000007,
    TYPE_WAITTASK = 0x40000008,
    TYPE_GREATER = 0x50000000,
    TYPE_LESS = 0x50000001,
    TYPE_EQUAL = 0x50000002,
    TYPE_UNEQUAL = 0x50000003,
    TYPE_ADD = 0x60000000,
    TYPE_SUB = 0x60000001,
    TYPE_MUL = 0x60000002,
    TYPE_DIV = 0x60000003,
    TYPE_LPAREN = 0x70000000,
    TYPE_RPAREN = 0x70000001,
    TYPE_LBRACE = 0x70000002,
    TYPE_RBRACE = 0x70000003,
    TYPE_SQUOTE = static_cast<int32_t>(0x80000000u),
    TYPE_DQUOTE = static_cast<int32_t>(0x80000001u),
    TYPE_SEMICOLON = static_cast<int32_t>(0x80000002u),
};

// One word: its type code, its text (names and string bodies) and its value (numbers).
class TWord {
public:
    int32_t GetType() const { return m_nType; }
    void SetType(int32_t nType) { m_nType = nType; }
    std::string GetText() const { return m_strText; }
    const std::string& Text() const { return m_strText; }
    void SetText(std::string strText) { m_strText = std::move(strText); }
    int32_t GetIntValue() const { return m_nIntValue; }
    void SetIntValue(int32_t nValue) { m_nIntValue = nValue; }

    // The variable a name word last resolved to, kept by the interpreter so that a loop does
    // not look the same name up on every pass; good only while the variables' generation
    // (varb.h) is the one it was kept at, null otherwise.
    CVarbBaseType* MemoVarb(uint64_t nGeneration) const {
        return m_nMemoGeneration == nGeneration ? m_pMemoVarb : nullptr;
    }
    void SetMemoVarb(CVarbBaseType* pVarb, uint64_t nGeneration) const {
        m_pMemoVarb = pVarb;
        m_nMemoGeneration = nGeneration;
    }

private:
    int32_t m_nType = 0;
    std::string m_strText;
    int32_t m_nIntValue = 0;
    mutable CVarbBaseType* m_pMemoVarb = nullptr;
    mutable uint64_t m_nMemoGeneration = 0;  // generations start at 1
};

// One sentence: its words in script order and the line on which it was closed.
class TSentence {
public:
    // The word at an index, or null at or past the end.
    const TWord* GetWord(uint32_t nIndex) const { return nIndex < m_vecWords.size() ? &m_vecWords[nIndex] : nullptr; }
    uint32_t GetWordCount() const { return static_cast<uint32_t>(m_vecWords.size()); }
    int32_t GetLineNum() const { return m_nLineNum; }
    void SetLineNum(int32_t nLineNum) { m_nLineNum = nLineNum; }
    void AddWord(TWord word) { m_vecWords.push_back(std::move(word)); }

private:
    std::vector<TWord> m_vecWords;
    int32_t m_nLineNum = 0;
};
