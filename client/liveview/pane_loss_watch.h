// The lost-frame watch of a play window: once a second the decoder's received and lost
// counters give a loss ratio; five ratios in a row above 14 % on a main stream of an NVR
// from version 10243 make the NVR lower the frame rate, one second after the notice.
#pragma once

#include <cstdint>

class CPaneLossWatch {
public:
    // NOTIFY: five high ratios in a row (the device's view flag is cleared, and the NVR is
    // to be asked when Asks holds: message 6067 makes the reduction pending). REDUCE: the
    // second after a pending reduction; the ring starts again.
    enum EAction { NONE, NOTIFY, REDUCE };

    EAction Sample(uint32_t received, uint32_t lost);
    // Only main streams of NVRs from version 10243 have their frame rate lowered.
    static bool Asks(bool mainStream, uint16_t nvrVersion);
    // Message 6067 arrived while playing.
    void SetPending() { m_byPending = 1; }
    bool Pending() const { return m_byPending != 0; }
    // After a start or a change of the picture size.
    void Restart();
    int Count() const { return m_nCount; }
    // Frames lost in the last second sampled.
    int32_t LastLost() const { return m_nLastLost; }

private:
    int m_nCount = 0;
    float m_afRing[5] = {};
    int m_bPrevValid = 0;
    int32_t m_nPrevLost = 0;
    int32_t m_nPrevReceived = 0;
    uint8_t m_byPending = 0;
    int32_t m_nLastLost = 0;
};
