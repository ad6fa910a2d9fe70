// Feeds the messaging platform's node reader a byte stream as a peer would send it, cut
// into pieces at points taken from the input, then expands and dumps every message it
// completes, as the post daemon and the application loop do.
#include <cstddef>
#include <cstdint>

#include "platform/osp/node_reader.h"
#include "platform/osp/osp_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        osp::PoolsCreate();
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    size_t step = data[0] % 64 + 1;  // receive sizes of 1..64 bytes
    osp::COspMsgReader reader;
    size_t pos = 1;
    while (pos < size) {
        size_t piece = size - pos < step ? size - pos : step;
        size_t off = 0;
        while (off < piece) {
            CMessage* m = nullptr;
            CMessage h{};
            size_t used = 0;
            auto r = reader.Feed(data + pos + off, piece - off, &used, &m, &h);
            off += used;
            if (r == osp::COspMsgReader::kMessage) {
                u32 total = 0;
                if (OspUnCompressMessagePack(&m, &total)) {
                    char text[2000];
                    MsgDump2Buf(text, sizeof text, m);
                }
                osp::FreeMsg(m);
            } else if (r != osp::COspMsgReader::kNeedMore) {
                return 0;  // the node would be dropped here
            } else {
                break;
            }
        }
        pos += piece;
    }
    return 0;
}
