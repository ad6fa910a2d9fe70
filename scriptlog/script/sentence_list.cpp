/*
 * Splits a script text into sentences: LexAnalyse resets the process-wide builder, scans, then
 * takes the builder's result into the object, all under the lock that SetScanLock must have set
 * before.
 */
#include "scriptlog/script/sentence_list.h"

#include <atomic>

#include "osbase/osbase.h"
#include "scriptlog/script/scan_script.h"
#include "scriptlog/script/sentence_builder.h"

namespace {

std::atomic<void*> g_hScanLock{nullptr};

// Holds the scan lock for one scope.
class CScanLockGuard {
public:
    CScanLockGuard() : m_hLock(g_hScanLock.load()) { OSLockCritiSec(m_hLock); }
    ~CScanLockGuard() { OSUnlockCritiSec(m_hLock); }
    CScanLockGuard(const CScanLockGuard&) = delete;
    CScanLockGuard& operator=(const CScanLockGuard&) = delete;

private:
    void* m_hLock;
};

}  // namespace

void SetScanLock(void* hLock) { g_hScanLock.store(hLock); }

void* GetScanLock() { return g_hScanLock.load(); }

int32_t CSentenceList::LexAnalyse(std::string strText) {
    CScanLockGuard guard;
    ResetSentenceBuilder();
    m_vecSentences.clear();
    // Any scan result but 1 leaves the list empty, and 0 is returned either way.
    if (ScanScriptText(strText.c_str()) == 1) {
        m_vecSentences = GlobalSentences();
    }
    return 0;
}
