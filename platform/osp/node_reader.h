// Assembles messages from the byte stream of a node: 39-byte wire header, body, alias.
#ifndef PLATFORM_OSP_NODE_READER_H
#define PLATFORM_OSP_NODE_READER_H

#include <cstddef>

#include "platform/osp/osp.h"

namespace osp {

class COspMsgReader {
public:
    enum Result {
        kNeedMore,     // every byte consumed, no message complete yet
        kMessage,      // *out holds a complete message (the caller owns it)
        kLengthError,  // a header announced a body above the largest; the stream is lost
        kNoMemory,     // no block for a message: its body and alias are skipped, so the
                       // stream stays in step and the next message is read as usual
    };
    using AllocFn = CMessage* (*)(u16 length, u8 aliaslen);
    explicit COspMsgReader(AllocFn alloc = OspMsgAlloc) : alloc_(alloc) {}
    ~COspMsgReader() { Reset(); }
    COspMsgReader(const COspMsgReader&) = delete;
    COspMsgReader& operator=(const COspMsgReader&) = delete;

    // Consumes bytes up to the end of the first message completed; *used tells how many.
    // `header` receives the header of a refused message (for the log).
    Result Feed(const u8* data, size_t len, size_t* used, CMessage** out, CMessage* header);
    void Reset();
    bool Busy() const { return hdrGot_ > 0 || msg_ != nullptr || skip_ > 0; }
    // True while the bytes behind a complete header are awaited.
    bool InBody() const { return msg_ != nullptr || skip_ > 0; }

private:
    u8 hdr_[OSP_MSG_HEAD_LEN] = {};
    u32 hdrGot_ = 0;
    CMessage* msg_ = nullptr;
    u32 bodyGot_ = 0;
    u32 skip_ = 0;  // bytes of a message that got no block, still to be passed over
    AllocFn alloc_;
};

}  // namespace osp

#endif
