// The sentences of one script run, filled by a lexical pass over the script text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scriptlog/script/word.h"

class CSentenceList {
public:
    // Replaces the list with the sentences of the text; always 0. Holds the scan lock for the
    // whole pass, since the scanner's sentence builder is process-wide.
    int32_t LexAnalyse(std::string strText);
    uint32_t GetSentenceCount() const { return static_cast<uint32_t>(m_vecSentences.size()); }
    // The sentence at an index, or null at or past the end.
    const TSentence* GetSentence(uint32_t nIndex) const {
        return nIndex < m_vecSentences.size() ? &m_vecSentences[nIndex] : nullptr;
    }

private:
    std::vector<TSentence> m_vecSentences;
};

// The process-wide scan lock: created and closed by the script engine.
void SetScanLock(void* hLock);
void* GetScanLock();
