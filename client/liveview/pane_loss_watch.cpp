/*
 * Turns running counters into differences between samples and keeps the last five loss ratios in a
 * ring, from which Sample picks its action. The first sample after Restart only stores the
 * counters.
 */
#include "client/liveview/pane_loss_watch.h"

namespace {

constexpr float kHighLoss = 0.14f;
constexpr uint16_t kReduceVersion = 10243;

}  // namespace

// The ring, its count and a pending reduction survive.
void CPaneLossWatch::Restart() {
    m_bPrevValid = 0;
    m_nPrevLost = 0;
    m_nPrevReceived = 0;
}

bool CPaneLossWatch::Asks(bool mainStream, uint16_t nvrVersion) { return mainStream && nvrVersion >= kReduceVersion; }

CPaneLossWatch::EAction CPaneLossWatch::Sample(uint32_t received, uint32_t lost) {
    if (!m_bPrevValid) {
        m_bPrevValid = 1;
        m_nPrevReceived = (int32_t)received;
        m_nPrevLost = (int32_t)lost;
        return NONE;
    }
    const int32_t dReceived = (int32_t)received - m_nPrevReceived;
    const int32_t dLost = (int32_t)lost - m_nPrevLost;
    m_nLastLost = dLost;
    m_nPrevReceived = (int32_t)received;
    m_nPrevLost = (int32_t)lost;
    // Nothing received counts as ratio 0, which avoids the division and breaks a high run.
    if (dReceived == 0) {
        m_afRing[m_nCount % 5] = 0;
        m_nCount++;
        return NONE;
    }
    m_afRing[m_nCount % 5] = (float)dLost / (float)dReceived;
    m_nCount++;
    if (dReceived < 0) return NONE;
    bool high = true;
    // 15 lost to 100 received is 0.15, hence high.
    for (float r : m_afRing) high = high && r > kHighLoss;
    if (high && !m_byPending) return NOTIFY;
    if (m_byPending) {
        m_nCount = 0;
        for (float& r : m_afRing) r = 0;
        m_byPending = 0;
        return REDUCE;
    }
    return NONE;
}
