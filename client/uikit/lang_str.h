// Texts of the language tables by number, in the current language. Code asks for a text as
// LangStr(number) with the number written out, so that the language check of the build
// (client/skin/tools/langtool.py) finds every number in use and fails on one the tables lack.
#pragma once

// The text, or "" (and a log line) when the tables lack the number; never null.
const char* LangStr(int number);

// A text number kept for later: a table row's text, a text a function chooses. It is made only
// by TextNo(N) with the number (or a named constant) written out, or by TextNoIn(first, last, i)
// for the i-th number of a run, which the language check reads as every number of the run; it
// is shown by LangStrOf. The empty value stands for no text.
class CTextNo {
public:
    constexpr CTextNo() = default;
    constexpr int Number() const { return m_nNumber; }
    constexpr explicit operator bool() const { return m_nNumber != 0; }
    constexpr bool operator==(CTextNo other) const { return m_nNumber == other.m_nNumber; }
    constexpr bool operator!=(CTextNo other) const { return m_nNumber != other.m_nNumber; }

private:
    constexpr explicit CTextNo(int number) : m_nNumber(number) {}
    friend constexpr CTextNo TextNo(int number);
    friend constexpr CTextNo TextNoIn(int first, int last, int index);
    int m_nNumber = 0;
};

constexpr CTextNo TextNo(int number) { return CTextNo(number); }
// The index-th number from first, or no text when that passes last.
constexpr CTextNo TextNoIn(int first, int last, int index) {
    return index >= 0 && index <= last - first ? CTextNo(first + index) : CTextNo();
}

// The text of a kept number, "" for no text.
const char* LangStrOf(CTextNo text);

// The text of a number stored in data as "StrNum='N'", the form the language check reads where
// the code writes it: "" when the quotes hold no number.
const char* LangStrOfStored(const char* stored);
