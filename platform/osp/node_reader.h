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
        kNoMemory,     // no message block could be obtained
    };
    COspMsgReader() = default;
    ~COspMsgReader() { Reset(); }
    COspMsgReader(const COspMsgReader&) = delete;
    COspMsgReader& operator=(const COspMsgReader&) = delete;

    // Consumes bytes up to the end of the first message completed; *used tells how many.
    // `header` receives the header of a refused message (for the log).
    Result Feed(const u8* data, size_t len, size_t* used, CMessage** out, CMessage* header);
    void Reset();
    bool Busy() const { return hdrGot_ > 0 || msg_ != nullptr; }

private:
    u8 hdr_[OSP_MSG_HEAD_LEN] = {};
    u32 hdrGot_ = 0;
    CMessage* msg_ = nullptr;
    u32 bodyGot_ = 0;
};

}  // namespace osp

#endif
