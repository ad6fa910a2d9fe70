// The lock of a decoder's state record: the receive, decode and audio threads count into it
// while the caller reads or resets it. One of a fixed set of locks, chosen by the record's
// address, so the record itself keeps its plain layout.
#pragma once

#include <cstdint>
#include <mutex>

#include "media/codec/decoder_types.h"

inline std::recursive_mutex& DecoderStateLock(const TDecoderState* p) {
    static std::recursive_mutex locks[64];
    return locks[(reinterpret_cast<uintptr_t>(p) >> 6) % 64];
}

// Holds the lock of a state record for a scope; a null record holds nothing.
class CDecoderStateHold {
public:
    explicit CDecoderStateHold(const TDecoderState* p) : m_p(p) {
        if (m_p) DecoderStateLock(m_p).lock();
    }
    ~CDecoderStateHold() {
        if (m_p) DecoderStateLock(m_p).unlock();
    }
    CDecoderStateHold(const CDecoderStateHold&) = delete;
    CDecoderStateHold& operator=(const CDecoderStateHold&) = delete;

private:
    const TDecoderState* m_p;
};
