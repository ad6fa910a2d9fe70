// Message assembly from a node's byte stream.
#include "platform/osp/node_reader.h"

#include <cstring>

#include "platform/osp/osp_internal.h"

namespace osp {

// Feed rebuilds messages from a stream cut at arbitrary points: it gathers the header in hdr_,
// gets a block of the size announced there and fills it with body and alias, keeping its place
// between calls. It stops after one message, so a caller feeds the bytes behind *used again. Reset
// frees a half-filled block; a finished one has already left msg_.
void COspMsgReader::Reset() {
    if (msg_) FreeMsg(msg_);
    msg_ = nullptr;
    hdrGot_ = bodyGot_ = skip_ = 0;
}

COspMsgReader::Result COspMsgReader::Feed(const u8* data, size_t len, size_t* used, CMessage** out, CMessage* header) {
    size_t pos = 0;
    *out = nullptr;
    while (pos < len || (msg_ && bodyGot_ == static_cast<u32>(msg_->length) + msg_->alias_length)) {
        if (skip_ > 0) {
            size_t take = skip_ < len - pos ? skip_ : len - pos;
            skip_ -= static_cast<u32>(take);
            pos += take;
            continue;
        }
        if (!msg_) {
            size_t take = OSP_MSG_HEAD_LEN - hdrGot_;
            if (take > len - pos) take = len - pos;
            memcpy(hdr_ + hdrGot_, data + pos, take);
            hdrGot_ += static_cast<u32>(take);
            pos += take;
            if (hdrGot_ < OSP_MSG_HEAD_LEN) break;
            CMessage h;
            OspMsgHeadFromWire(hdr_, &h);
            hdrGot_ = 0;
            if (header) *header = h;
            if (h.length > MAX_MSG_LEN) {
                *used = pos;
                return kLengthError;
            }
            CMessage* m = alloc_(h.length, h.alias_length);
            if (!m) {
                // Later passes drop these bytes, over several calls if need be: length 100 and
                // alias 4 give 104.
                skip_ = static_cast<u32>(h.length) + h.alias_length;
                *used = pos;
                return kNoMemory;
            }
            // The header copy overwrites both pointers, so the block's own are saved and put back.
            u8* body = m->content;
            u8* alias = m->alias;
            *m = h;
            m->content = body;
            m->alias = alias;
            msg_ = m;
            bodyGot_ = 0;
        }
        // Also reached in the pass that ends the header, so a message with neither body nor alias
        // completes at once.
        u32 need = static_cast<u32>(msg_->length) + msg_->alias_length;
        size_t take = need - bodyGot_;
        if (take > len - pos) take = len - pos;
        memcpy(reinterpret_cast<u8*>(msg_ + 1) + bodyGot_, data + pos, take);
        bodyGot_ += static_cast<u32>(take);
        pos += take;
        if (bodyGot_ == need) {
            *out = msg_;
            msg_ = nullptr;
            bodyGot_ = 0;
            *used = pos;
            return kMessage;
        }
    }
    *used = pos;
    return kNeedMore;
}

}  // namespace osp
