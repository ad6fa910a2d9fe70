// Fuzz target: the ASF record reader opening a file from memory (with and without a ZRT
// head) and pulling every frame.
#include <cstdint>
#include <vector>

#include "media/record/asf_file_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<u8> copy(data, data + size);
    for (int withHead = 0; withHead < 2; ++withHead) {
        CVxvASFFileReader reader;
        TZrtFileHead head;
        if (reader.OpenMemory(copy.data(), copy.size(), withHead ? &head : nullptr) != 0) continue;
        u16 total = 0;
        reader.GetStreamTotal(&total);
        reader.Start(size > 0 ? data[0] * 100u : 0, false, size > 1 && (data[1] & 1));
        u32 state = 0;
        TStreamDataPayload* frame = nullptr;
        volatile u32 sum = 0;
        for (int i = 0; i < 100000 && reader.GetNextFrame(&state, &frame) == 0; ++i)
            for (u32 j = 0; j < frame->dwFrameSize; j += 97) sum = sum + frame->pbyData[j];
    }
    return 0;
}
