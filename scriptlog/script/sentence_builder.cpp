#include "scriptlog/script/sentence_builder.h"

namespace {

std::vector<TWord> g_vecWords;
std::vector<TSentence> g_vecSentences;
int32_t g_nLineNum = 0;
bool g_bCondition = false;
int32_t g_nCondDepth = 0;

}  // namespace

void PushWord(const TWord& word) { g_vecWords.push_back(word); }

void EndSentence() {
    TSentence sentence;
    for (const TWord& word : g_vecWords) {
        sentence.AddWord(word);
    }
    sentence.SetLineNum(g_nLineNum);
    g_vecSentences.push_back(std::move(sentence));
    g_vecWords.clear();
}

void EndLine() {
    if (!g_vecWords.empty()) {
        EndSentence();
    }
    ++g_nLineNum;
}

void CountStringLine() { ++g_nLineNum; }

void BeginCondition() {
    g_nCondDepth = 0;
    g_bCondition = true;
}

void OpenConditionBracket() {
    if (g_bCondition) {
        ++g_nCondDepth;
    }
}

void CloseConditionBracket() {
    if (g_bCondition) {
        --g_nCondDepth;
        if (g_nCondDepth == 0) {
            EndSentence();
            g_bCondition = false;
        }
    }
}

void ResetSentenceBuilder() {
    g_vecSentences.clear();
    g_vecWords.clear();
    g_nLineNum = 1;
    g_bCondition = false;
    g_nCondDepth = 0;
}

const std::vector<TSentence>& GlobalSentences() { return g_vecSentences; }

const std::vector<TWord>& GlobalPendingWords() { return g_vecWords; }
