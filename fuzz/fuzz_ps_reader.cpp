// Fuzz target: the program-stream reader, fed the input whole and in pieces.
#include <cstdint>
#include <vector>

#include "media/transport/tsps.h"

namespace {
// One reader handle takes the input twice, first whole and then, after a reset, in equal pieces,
// while OnFrame reads the delivered frames at every 61st byte so that a wrong pointer or length
// can show up as a bad read.
void OnFrame(TTspsFrame* f, void*) {
    volatile u32 sum = 0;
    for (u32 i = 0; i < f->m_dwDataSize; i += 61) sum = sum + f->m_pData[i];
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<u8> copy(data, data + size);
    TSPSHANDLE r = TspsReadOpen(TSPS_STREAM_PS, &OnFrame, nullptr, 0);
    if (!copy.empty()) TspsReadInputStream(r, copy.data(), static_cast<u32>(copy.size()));
    TspsReadResetStream(r);
    // A first byte of 70 gives pieces of 7 bytes; the last one may be shorter.
    size_t step = size ? 1 + data[0] % 64 : 1;
    for (size_t pos = 0; pos < copy.size(); pos += step) {
        size_t n = copy.size() - pos < step ? copy.size() - pos : step;
        std::vector<u8> piece(copy.begin() + static_cast<long>(pos), copy.begin() + static_cast<long>(pos + n));
        TspsReadInputStream(r, piece.data(), static_cast<u32>(piece.size()));
    }
    TspsReadClose(r);
    return 0;
}
