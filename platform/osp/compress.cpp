// Message compression (event 547): body = original event and length (little-endian
// 16-bit each) followed by the zlib stream of the original body; the alias follows.
#include <libdeflate.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <new>

#include "platform/osp/osp_internal.h"

namespace {
// Copies the header of `from` into the new block `to`, keeping to's body and alias
// pointers, and the alias bytes behind to's body.
void MoveHeader(CMessage* to, const CMessage* from, u16 event, u16 length) {
    u8* body = to->content;
    u8* alias = to->alias;
    *to = *from;
    to->content = body;
    to->alias = alias;
    to->reply_content = nullptr;
    to->event = event;
    to->length = length;
    if (from->alias_length) memcpy(alias, from->alias, from->alias_length);
}

// The compressing stream and the expander of the calling thread, made on first use. The
// compressed form is zlib's own at the default level; a whole zlib stream is expanded by
// libdeflate, which gives the same bytes and checks (header, adler-32) as zlib's one-shot
// inflate and copies long runs of equal bytes by words, not by bytes.
class CZStreams {
public:
    // libdeflate takes its fast path only where it may read ahead of the stream: the input is
    // copied with this much zero padding behind it.
    static constexpr size_t kInPad = 256;

    // Inputs up to this length go to a stream with the smallest hash table (memLevel 1,
    // window and level as the default): its reset clears 512 bytes instead of 64 KB, and
    // it gives the same bytes as the default stream. The two differ only in how many
    // positions share a hash chain, and in when a block is cut (127 symbols, 16383 by
    // default). Every candidate a chain holds is checked byte by byte (hash bits >= 8 make
    // the third byte follow from the first two and the hash), so the found matches are the
    // same unless the chain walk is cut short, at 32 candidates at the least; an input of
    // at most 33 bytes has at most 31 earlier positions, and fewer than 127 symbols.
    static constexpr u32 kSmallInput = 32;

    ~CZStreams() {
        if (deflateReady_) deflateEnd(&def_);
        if (smallReady_) deflateEnd(&small_);
        if (inf_) libdeflate_free_decompressor(inf_);
    }
    z_stream* Deflater(u32 srclen) {
        if (srclen <= kSmallInput) {
            if (!smallReady_)
                smallReady_ =
                    deflateInit2(&small_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS, 1, Z_DEFAULT_STRATEGY) == Z_OK;
            if (smallReady_) return &small_;
        }
        if (!deflateReady_) deflateReady_ = deflateInit(&def_, Z_DEFAULT_COMPRESSION) == Z_OK;
        return deflateReady_ ? &def_ : nullptr;
    }
    libdeflate_decompressor* Inflater() {
        if (!inf_) inf_ = libdeflate_alloc_decompressor();
        return inf_;
    }
    // The input copied into the thread's padded buffer, or null without memory.
    const u8* PaddedInput(const u8* src, u32 n) {
        if (inSize_ < n + kInPad) {
            in_.reset(new (std::nothrow) u8[n + kInPad]);
            inSize_ = in_ ? n + kInPad : 0;
            if (!in_) return nullptr;
        }
        memcpy(in_.get(), src, n);
        memset(in_.get() + n, 0, kInPad);
        return in_.get();
    }

private:
    z_stream def_{};
    z_stream small_{};
    libdeflate_decompressor* inf_ = nullptr;
    std::unique_ptr<u8[]> in_;
    size_t inSize_ = 0;
    bool deflateReady_ = false;
    bool smallReady_ = false;
};

CZStreams& Streams() {
    static thread_local CZStreams s;
    return s;
}
}  // namespace

extern "C" {

u32 OspGetCompressLengthBound(u32 n) { return n + (n >> 12) + (n >> 14) + 11; }

BOOL32 OspCompressData(u8* dst, u32* dstlen, const u8* src, u32 srclen) {
    if (!dst || !dstlen || !src) return 0;
    z_stream* z = Streams().Deflater(srclen);
    if (!z) return 0;
    // A stream of this thread, reset for every call: the same bytes as a fresh stream of
    // the default level, without setting up its tables every time.
    z->next_in = const_cast<Bytef*>(src);
    z->avail_in = srclen;
    z->next_out = dst;
    z->avail_out = *dstlen;
    int r = deflate(z, Z_FINISH);
    uLong out = z->total_out;
    deflateReset(z);
    if (r != Z_STREAM_END) return 0;
    *dstlen = static_cast<u32>(out);
    return 1;
}

BOOL32 OspUnCompressData(u8* dst, u32* dstlen, const u8* src, u32 srclen) {
    if (!dst || !dstlen || !src) return 0;
    libdeflate_decompressor* z = Streams().Inflater();
    if (!z) return 0;
    // As a one-shot decompression: the stream must end within the input (not in the padding)
    // and the room; bytes after its end are not used.
    const u8* in = Streams().PaddedInput(src, srclen);
    if (!in) return 0;
    size_t used = 0, out = 0;
    if (libdeflate_zlib_decompress_ex(z, in, srclen + CZStreams::kInPad, dst, *dstlen, &used, &out) !=
            LIBDEFLATE_SUCCESS ||
        used > srclen)
        return 0;
    *dstlen = static_cast<u32>(out);
    return 1;
}

BOOL32 OspCompressMessagePack(CMessage** pmsg, u32* totallen) {
    if (!pmsg || !*pmsg || !totallen) return 0;
    CMessage* m = *pmsg;
    if (m->length == 0) return 0;
    u32 bound = OspGetCompressLengthBound(m->length);
    if (bound + 4 > MAX_MSG_LEN + 4096u) bound = MAX_MSG_LEN + 4096u;
    // Work area: the packed body can at most reach the original length (or it is not used).
    u8* tmp = static_cast<u8*>(OspAllocMem(bound));
    if (!tmp) return 0;
    u32 clen = bound;
    if (!OspCompressData(tmp, &clen, m->content, m->length) || clen + 4 >= m->length) {
        OspFreeMem(tmp);
        return 0;
    }
    CMessage* n = OspMsgAlloc(static_cast<u16>(clen + 4), m->alias_length);
    if (!n) {
        OspFreeMem(tmp);
        return 0;
    }
    MoveHeader(n, m, OSP_COMPRESS_MSG, static_cast<u16>(clen + 4));
    u8* body = n->content;
    body[0] = static_cast<u8>(m->event & 0xff);
    body[1] = static_cast<u8>(m->event >> 8);
    body[2] = static_cast<u8>(m->length & 0xff);
    body[3] = static_cast<u8>(m->length >> 8);
    memcpy(body + 4, tmp, clen);
    OspFreeMem(tmp);
    osp::FreeMsg(m);
    *pmsg = n;
    *totallen = OspMsgTotalLen(n);
    return 1;
}

BOOL32 OspUnCompressMessagePack(CMessage** pmsg, u32* totallen) {
    if (!pmsg || !*pmsg) return 0;
    CMessage* m = *pmsg;
    if (m->event != OSP_COMPRESS_MSG) {
        if (totallen) *totallen = OspMsgTotalLen(m);
        return 1;
    }
    if (m->length < 4 || !m->content) return 0;
    u16 oevent = static_cast<u16>(m->content[0] | (m->content[1] << 8));
    u16 olen = static_cast<u16>(m->content[2] | (m->content[3] << 8));
    if (olen > MAX_MSG_LEN || olen == 0) return 0;
    CMessage* n = OspMsgAlloc(olen, m->alias_length);
    if (!n) return 0;
    u32 out = olen;
    if (!OspUnCompressData(n->content, &out, m->content + 4, m->length - 4u) || out != olen) {
        OspFreeMem(n);
        return 0;
    }
    MoveHeader(n, m, oevent, olen);
    osp::FreeMsg(m);
    *pmsg = n;
    if (totallen) *totallen = OspMsgTotalLen(n);
    return 1;
}

u16 OspGetOriginEvent(const CMessage* m) {
    if (!m) return 0;
    if (m->event == OSP_COMPRESS_MSG && m->length >= 4 && m->content)
        return static_cast<u16>(m->content[0] | (m->content[1] << 8));
    return m->event;
}

}  // extern "C"
