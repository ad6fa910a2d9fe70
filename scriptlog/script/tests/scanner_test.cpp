// The scanner: generated tables, and the sentences it makes of script texts.
#include <gtest/gtest.h>

#include <FlexLexer.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scriptlog/script/sentence_builder.h"
#include "scriptlog/script/sentence_list.h"
#include "scriptlog/script/word.h"

namespace {

// One generated table: its declared size and its entries.
struct TTable {
    // Kept apart from the number of entries read, so a test can compare both with the expected
    // size. It stays 0 when the table is not found.
    size_t nDeclared = 0;
    std::vector<long> vecValues;
};

// Takes the first "yy_<name>[" in the source as the table's declaration, reads the size behind the
// bracket, then the list between the next pair of braces. The bracket in the key keeps a short
// name from matching a longer one that begins the same way.
TTable ReadTable(const std::string& strSource, const std::string& strName) {
    TTable table;
    std::string strKey = "yy_" + strName + "[";
    size_t nAt = strSource.find(strKey);
    if (nAt == std::string::npos) {
        return table;
    }
    nAt += strKey.size();
    table.nDeclared = std::stoul(strSource.substr(nAt));
    size_t nOpen = strSource.find('{', nAt);
    size_t nClose = strSource.find('}', nOpen);
    std::stringstream ss(strSource.substr(nOpen + 1, nClose - nOpen - 1));
    std::string strItem;
    while (std::getline(ss, strItem, ',')) {
        // A piece without a digit, such as the blank after a trailing comma, is skipped, because
        // std::stol throws when it finds no number.
        if (strItem.find_first_of("0123456789") != std::string::npos) {
            table.vecValues.push_back(std::stol(strItem));
        }
    }
    return table;
}

// A file that cannot be opened gives an empty string, which the table test reports before it looks
// for tables.
std::string GeneratedScanner() {
    std::ifstream in(SCRIPT_SCANNER_SOURCE);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// The automaton that flex builds from the rules has the shape the language's scanner is
// known by: its table sizes, character classes and telling entries.
TEST(ScannerTables, SizesAndSampleEntries) {
    std::string strSource = GeneratedScanner();
    ASSERT_FALSE(strSource.empty()) << "generated scanner.cpp not found";

    TTable accept = ReadTable(strSource, "accept");
    TTable ec = ReadTable(strSource, "ec");
    TTable meta = ReadTable(strSource, "meta");
    TTable base = ReadTable(strSource, "base");
    TTable def = ReadTable(strSource, "def");
    TTable nxt = ReadTable(strSource, "nxt");
    TTable chk = ReadTable(strSource, "chk");
    EXPECT_EQ(accept.nDeclared, 204u);
    EXPECT_EQ(ec.nDeclared, 256u);
    EXPECT_EQ(meta.nDeclared, 50u);
    EXPECT_EQ(base.nDeclared, 210u);
    EXPECT_EQ(def.nDeclared, 210u);
    EXPECT_EQ(nxt.nDeclared, 280u);
    EXPECT_EQ(chk.nDeclared, 280u);
    // These sizes are asserted and not just expected, because the checks below index straight into
    // the vectors and would read past the end of a shorter table.
    ASSERT_EQ(accept.vecValues.size(), 204u);
    ASSERT_EQ(ec.vecValues.size(), 256u);
    ASSERT_EQ(meta.vecValues.size(), 50u);
    ASSERT_EQ(base.vecValues.size(), 210u);
    ASSERT_EQ(def.vecValues.size(), 210u);

    // Accepting entries: end of buffer, a lone unmatched character, the "//" comment's end.
    EXPECT_EQ(accept.vecValues[11], 64);
    EXPECT_EQ(accept.vecValues[12], 63);
    EXPECT_EQ(accept.vecValues[94], 1);
    for (int nState = 0; nState <= 10; ++nState) {
        EXPECT_EQ(accept.vecValues[nState], 0) << nState;
    }
    EXPECT_EQ(accept.vecValues[203], 0);
    // The body of a "//" comment falls back on the last template state.
    EXPECT_EQ(def.vecValues[57], 209);
    EXPECT_EQ(def.vecValues[93], 209);
    // The jam state and the 27 states that only it continues share the jam base 230, which
    // is also the matching loop's stop test.
    EXPECT_EQ(base.vecValues[203], 230);
    // Counts over states 0 to 203 only. The six further entries of yy_base, 204 to 209, belong to
    // template states and must not be counted. The total of 28 is state 203 itself plus the 27
    // others.
    int nJamBase = 0;
    for (int nState = 0; nState <= 203; ++nState) {
        nJamBase += base.vecValues[nState] == 230 ? 1 : 0;
    }
    EXPECT_EQ(nJamBase, 28);
    EXPECT_NE(strSource.find("while ( yy_base[yy_current_state] != 230 );"), std::string::npos);

    // Character classes.
    struct TClass {
        // Unsigned, so that 0x80 and 0xff index entries 128 and 255 of the table and do not turn
        // into negative numbers.
        unsigned char c;
        long nClass;
    };
    // Bytes that the rules never tell apart share one class: '\r', '!' and 0x80 are all 1, while
    // 'C' and 'D' have a class each. A change to a rule or keyword can split or join classes and
    // so renumber many of these entries.
    const TClass kClasses[] = {
        {'\r', 1}, {'!', 1},  {'+', 1},  {'~', 1},  {0x80, 1}, {0xff, 1}, {'\t', 2}, {'\n', 3},  {' ', 4},
        {'"', 5},  {'$', 6},  {'\'', 7}, {'(', 8},  {')', 9},  {'*', 10}, {'-', 11}, {'/', 12},  {'0', 13},
        {'9', 13}, {';', 14}, {'_', 15}, {'A', 15}, {'Z', 15}, {'j', 15}, {'y', 15}, {'z', 15},  {'C', 16},
        {'D', 17}, {'E', 18}, {'G', 19}, {'M', 20}, {'R', 21}, {'S', 22}, {'T', 23}, {'\\', 24}, {'a', 25},
        {'i', 33}, {'k', 34}, {'x', 47}, {'{', 48}, {'}', 49},
    };
    EXPECT_EQ(ec.vecValues[0], 0);
    for (const TClass& entry : kClasses) {
        EXPECT_EQ(ec.vecValues[entry.c], entry.nClass) << "byte " << static_cast<int>(entry.c);
    }
    // Meta classes: 2 for digits, letters and underscore, 1 for the rest.
    for (int nClass = 1; nClass <= 49; ++nClass) {
        // Class 13 is the digits, and 15 to 23 and 25 to 47 are the letters and the underscore.
        // Class 24, left out between them, is the backslash, and 14 is the semicolon.
        bool bNameClass = nClass == 13 || (nClass >= 15 && nClass <= 23) || (nClass >= 25 && nClass <= 47);
        EXPECT_EQ(meta.vecValues[nClass], bNameClass ? 2 : 1) << nClass;
    }
}

namespace {

// A word as the tests write it: type, and text or value where it has one.
struct TW {
    int32_t nType;
    std::string strText;
    // Describe prints nothing for 0, so an expected word with value 0 looks the same as one
    // without a value.
    int32_t nValue = 0;
};

// These four build one expected word each: W by type alone, N a name, V a number and T the text
// inside quotes. They keep the case table short enough to read beside the script text.
TW W(int32_t nType) { return {nType, "", 0}; }
TW N(const std::string& strName) { return {TYPE_NAME, strName, 0}; }
TW V(int32_t nValue) { return {TYPE_NUMBER, "", nValue}; }
TW T(const std::string& strText) { return {TYPE_TEXT, strText, 0}; }

struct TS {
    std::vector<TW> vecWords;
    int32_t nLine;
};

std::string Describe(const CSentenceList& list) {
    std::ostringstream out;
    for (uint32_t i = 0; i < list.GetSentenceCount(); ++i) {
        const TSentence* pSentence = list.GetSentence(i);
        out << "[line " << pSentence->GetLineNum() << ":";
        for (uint32_t w = 0; w < pSentence->GetWordCount(); ++w) {
            const TWord* pWord = pSentence->GetWord(w);
            // The stream goes back to decimal at once, otherwise the values and the next line
            // number would come out in hex as well.
            out << " " << std::hex << pWord->GetType() << std::dec;
            if (!pWord->GetText().empty()) {
                out << "'" << pWord->GetText() << "'";
            }
            if (pWord->GetIntValue() != 0) {
                out << "=" << pWord->GetIntValue();
            }
        }
        out << "]";
    }
    return out.str();
}

// Must write exactly the same format as the overload above, since the tests compare the two
// strings. A change to one has to be made in both.
std::string Describe(const std::vector<TS>& vecExpected) {
    CSentenceList dummy;
    std::ostringstream out;
    for (const TS& s : vecExpected) {
        out << "[line " << s.nLine << ":";
        for (const TW& w : s.vecWords) {
            out << " " << std::hex << w.nType << std::dec;
            if (!w.strText.empty()) {
                out << "'" << w.strText << "'";
            }
            if (w.nValue != 0) {
                out << "=" << w.nValue;
            }
        }
        out << "]";
    }
    return out.str();
}

struct TScanCase {
    const char* pszName;
    // A std::string and not a plain pointer, so that a case can carry a NUL in the middle of its
    // text.
    std::string strText;
    std::vector<TS> vecSentences;
    std::string strEcho;  // what the scan writes to standard output
};

}  // namespace

TEST(Scanner, SentencesOfScriptTexts) {
    const TW kSemi = W(TYPE_SEMICOLON);
    const TW kLp = W(TYPE_LPAREN);
    const TW kRp = W(TYPE_RPAREN);
    const TW kSq = W(TYPE_SQUOTE);
    const TW kDq = W(TYPE_DQUOTE);
    const std::vector<TScanCase> kCases = {
        {"one statement", "int a;\n", {{{W(TYPE_INT), N("a"), kSemi}, 1}}, ""},
        {"two on one line",
         "int a; int b;",
         {{{W(TYPE_INT), N("a"), kSemi}, 1}, {{W(TYPE_INT), N("b"), kSemi}, 1}},
         ""},
        {"no end at all", "int a", {}, ""},
        {"line end closes", "int a\nint b;", {{{W(TYPE_INT), N("a")}, 1}, {{W(TYPE_INT), N("b"), kSemi}, 2}}, ""},
        {"blank and comment lines count", "\n\n// note\nint a;", {{{W(TYPE_INT), N("a"), kSemi}, 4}}, ""},
        {"while condition",
         "while (less $(i) 10) {",
         {{{W(TYPE_WHILE)}, 1},
          {{kLp, W(TYPE_LESS), W(TYPE_DOLLAR), kLp, N("i"), kRp, V(10), kRp}, 1},
          {{W(TYPE_LBRACE)}, 1}},
         ""},
        {"if with a one-line branch",
         "if (x) y;",
         {{{W(TYPE_IF)}, 1}, {{kLp, N("x"), kRp}, 1}, {{N("y"), kSemi}, 1}},
         ""},
        {"condition broken by a line end",
         "if (equal 1\n2)",
         {{{W(TYPE_IF)}, 1}, {{kLp, W(TYPE_EQUAL), V(1)}, 1}, {{V(2), kRp}, 2}},
         ""},
        {"parentheses outside conditions",
         "printf '%d' $(a);",
         {{{W(TYPE_PRINTF), kSq, T("%d"), kSq, W(TYPE_DOLLAR), kLp, N("a"), kRp, kSemi}, 1}},
         ""},
        {"name before if", "x if (y)", {{{N("x"), W(TYPE_IF)}, 1}, {{kLp, N("y"), kRp}, 1}}, ""},
        {"else and braces", "} else {", {{{W(TYPE_RBRACE)}, 1}, {{W(TYPE_ELSE)}, 1}, {{W(TYPE_LBRACE)}, 1}}, ""},
        {"keywords only as whole words",
         "ifx add1 GRETx GRETS GRETCMD Add _a9;",
         {{{N("ifx"), N("add1"), N("GRETx"), W(TYPE_GRETS), W(TYPE_GRETCMD), N("Add"), N("_a9"), kSemi}, 1}},
         ""},
        {"all keywords", "return break exit set continue script export int string GRET $", {}, ""},
        {"numbers",
         "007 99999999999 -5 -2147483648 12ab;",
         {{{V(7), V(2147483647), V(-5), V(-2147483647), V(12), N("ab"), kSemi}, 1}},
         ""},
        {"minus echoes until digits", "- a\n; 5;", {{{V(-5), kSemi}, 1}}, " a\n; "},
        {"echoed characters", "a+b=c;\r\n", {{{N("a"), N("b"), N("c"), kSemi}, 1}}, "+=\r"},
        {"double-quoted escapes kept",
         "\"a\\\"b\\\\\" \"c\\d\";",
         {{{kDq, T("a\\\"b\\\\"), kDq, kDq, T("c\\d"), kDq, kSemi}, 1}},
         ""},
        {"single-quoted escapes kept",
         "'x\\'y' '\\\\';",
         {{{kSq, T("x\\'y"), kSq, kSq, T("\\\\"), kSq, kSemi}, 1}},
         ""},
        {"other quote inside", "'a\"b' \"c'd\";", {{{kSq, T("a\"b"), kSq, kDq, T("c'd"), kDq, kSemi}, 1}}, ""},
        {"string over a line end", "'a\nb';", {{{kSq, T("ab"), kSq, kSemi}, 2}}, ""},
        {"empty string", "'';", {{{kSq, T(""), kSq, kSemi}, 1}}, ""},
        {"unterminated string", "int a;\n'abc", {{{W(TYPE_INT), N("a"), kSemi}, 1}}, ""},
        {"unterminated comment", "int a;\n/* int b;\n", {{{W(TYPE_INT), N("a"), kSemi}, 1}}, ""},
        {"comment stars", "/* a ** / **/int b;", {{{W(TYPE_INT), N("b"), kSemi}, 1}}, ""},
        {"comment line ends close", "int a /* x\n */;", {{{W(TYPE_INT), N("a")}, 1}, {{kSemi}, 2}}, ""},
        {"slashes at the end are no comment", "int a; //x", {{{W(TYPE_INT), N("a"), kSemi}, 1}}, "//"},
        {"stray close in a condition",
         "if ((a)))) b;",
         {{{W(TYPE_IF)}, 1}, {{kLp, kLp, N("a"), kRp, kRp}, 1}, {{kRp, kRp, N("b"), kSemi}, 1}},
         ""},
        {"text ends at a NUL", std::string("int a;\0int b;", 13), {{{W(TYPE_INT), N("a"), kSemi}, 1}}, ""},
    };
    for (const TScanCase& c : kCases) {
        CSentenceList list;
        ::testing::internal::CaptureStdout();
        list.LexAnalyse(c.strText);
        // Echoed characters may still sit in the stdio buffer, so they are flushed before the
        // captured text is used.
        std::fflush(stdout);
        std::string strEcho = ::testing::internal::GetCapturedStdout();
        // Pending words belong to no sentence, so the table cannot express them. This case looks
        // at the global list of pending words instead.
        if (std::string(c.pszName) == "all keywords") {
            // Nothing ends this line: every word stays pending and no sentence is made.
            EXPECT_EQ(list.GetSentenceCount(), 0u) << c.pszName;
            const std::vector<int32_t> kTypes = {TYPE_RETURN,   TYPE_BREAK,  TYPE_EXIT,   TYPE_SET,
                                                 TYPE_CONTINUE, TYPE_SCRIPT, TYPE_EXPORT, TYPE_INT,
                                                 TYPE_STRING,   TYPE_GRET,   TYPE_DOLLAR};
            // Asserted because the loop below indexes the pending words by position.
            ASSERT_EQ(GlobalPendingWords().size(), kTypes.size());
            for (size_t i = 0; i < kTypes.size(); ++i) {
                EXPECT_EQ(GlobalPendingWords()[i].GetType(), kTypes[i]) << i;
            }
            // The eleven words are left pending on purpose. The "numbers" case comes next and
            // would show them in its first sentence if a scan did not start with an empty pending
            // list.
            continue;
        }
        EXPECT_EQ(Describe(list), Describe(c.vecSentences)) << c.pszName;
        EXPECT_EQ(strEcho, c.strEcho) << c.pszName;
    }
}

TEST(Scanner, LeftoversDoNotReachTheNextScan) {
    CSentenceList list;
    list.LexAnalyse("int a;\nif (b");
    // The two sentences are "int a;" and the lone "if". The words "(" and "b" are still pending
    // inside an open condition when the text ends.
    EXPECT_EQ(list.GetSentenceCount(), 2u);
    // The open condition of the first text is gone: here ")" closes nothing.
    list.LexAnalyse(") x;");
    // One sentence means that the second scan replaced the list and did not add to it. Its three
    // words are ")", "x" and ";"; with the condition still open, ")" would have ended a sentence
    // of its own.
    ASSERT_EQ(list.GetSentenceCount(), 1u);
    EXPECT_EQ(list.GetSentence(0)->GetWordCount(), 3u);
    EXPECT_EQ(list.GetSentence(0)->GetLineNum(), 1);
    // An index past the end gives null, from one too far up to the largest unsigned value, for
    // sentences and words alike.
    EXPECT_EQ(list.GetSentence(1), nullptr);
    EXPECT_EQ(list.GetSentence(0xffffffffu), nullptr);
    EXPECT_EQ(list.GetSentence(0)->GetWord(3), nullptr);
}

TEST(Scanner, TokensLongerThanTheBuffer) {
    // flex reads through a buffer of 16384 bytes by default, so a name of 16400 has to make the
    // buffer grow while the token is still being matched.
    std::string strName(16400, 'n');
    std::string strDigits(40, '7');
    std::string strText = "int " + strName + ";\n" + strDigits + ";\n";
    for (int i = 0; i < 2000; ++i) {
        // Each line has 9 bytes, so this adds 18000, more than the default buffer holds. Words and
        // line ends fall across refills, and the counts below show that none is lost.
        strText += "add 1 2;\n";
    }
    CSentenceList list;
    list.LexAnalyse(strText);
    ASSERT_EQ(list.GetSentenceCount(), 2002u);
    EXPECT_EQ(list.GetSentence(0)->GetWord(1)->GetText(), strName);
    // Forty digits do not fit into 32 bits, so the value stops at the largest int32_t.
    EXPECT_EQ(list.GetSentence(1)->GetWord(0)->GetIntValue(), 2147483647);
    EXPECT_EQ(list.GetSentence(2001)->GetLineNum(), 2002);
}

namespace {

// A stream whose reads fail hard, as no memory stream does.
class CBrokenBuf : public std::streambuf {
protected:
    // The istream catches this exception and sets its bad bit, which is what the scanner tests for
    // after a read. Merely returning end of file would look like a normal end of the text.
    int_type underflow() override { throw std::ios_base::failure("broken"); }
};

}  // namespace

// A fatal scanner error is reported to the caller; the process goes on.
TEST(Scanner, FatalErrorDoesNotEndTheProcess) {
    CBrokenBuf buf;
    std::istream in(&buf);
    yyFlexLexer lexer;
    // The null output leaves the scanner's output stream as it is; only the input is switched.
    lexer.switch_streams(&in, nullptr);
    ::testing::internal::CaptureStderr();
    // The stock handler of flex prints the message and calls exit, which would end the whole test
    // program here. The handler must throw instead, after it has written the message checked
    // below.
    EXPECT_ANY_THROW(lexer.yylex());
    std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(strErr.find("input in flex scanner failed"), std::string::npos) << strErr;
}
