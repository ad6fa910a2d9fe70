// Fuzz target: the transport-stream reader, fed 188-byte pieces of the input.
#include <cstdint>
#include <vector>

#include "media/transport/tsps.h"

namespace {
// Cuts the input into 188-byte pieces, each in a heap block of its own, and pushes them through
// one reader whose frames OnFrame samples at every 61st byte.
void OnFrame(TTspsFrame* f, void*) {
    volatile u32 sum = 0;
    for (u32 i = 0; i < f->m_dwDataSize; i += 61) sum = sum + f->m_pData[i];
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TSPSHANDLE r = TspsReadOpen(TSPS_STREAM_TS, &OnFrame, nullptr, 0);
    for (size_t pos = 0; pos + 188 <= size; pos += 188) {
        std::vector<u8> piece(data + pos, data + pos + 188);
        TspsReadInputStream(r, piece.data(), 188);
    }
    // An input of 400 bytes leaves a tail of 24, a cut-off packet.
    if (size % 188) {
        std::vector<u8> tail(data + size - size % 188, data + size);
        TspsReadInputStream(r, tail.data(), static_cast<u32>(tail.size()));
    }
    TspsReadClose(r);
    return 0;
}
