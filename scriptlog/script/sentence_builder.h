// The sentence builder: process-wide state that the scanner's rules fill during one scan.
// Only the lexical pass uses it, under the scan lock.
#pragma once

#include <vector>

#include "scriptlog/script/word.h"

void PushWord(const TWord& word);
void EndSentence();
void EndLine();
void CountStringLine();
void BeginCondition();
void OpenConditionBracket();
void CloseConditionBracket();
void ResetSentenceBuilder();

// The sentences closed since the last reset, in order.
const std::vector<TSentence>& GlobalSentences();
// The words pushed since the last sentence was closed.
const std::vector<TWord>& GlobalPendingWords();
