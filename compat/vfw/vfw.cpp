// Decompressors by FourCC over libavcodec; pictures converted to I420 with libswscale.
#include "compat/vfw/vfw.h"

#include <cctype>
#include <cstring>
#include <new>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

struct VfwCodec {
    AVCodecID id = AV_CODEC_ID_NONE;
    AVCodecContext* ctx = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* sws = nullptr;
    bool multiThread = false;
    bool began = false;
    bool drained = false;     // the last frame was drained out: the next one starts afresh
    uint32_t checkState = 1;  // 1 while the stream decodes cleanly, 0 after a refused frame
    corvane::vfw::Stats stats;
    std::vector<uint8_t> input;  // the frame with the decoder's zeroed padding after it
};

namespace {

struct HandlerEntry {
    const char* fourcc;
    AVCodecID id;
};

// The decompressors this system offers. "svac" has no decoder on Linux and is absent.
constexpr HandlerEntry kHandlers[] = {
    {"vxm4", AV_CODEC_ID_MPEG4}, {"vxh1", AV_CODEC_ID_H261},       {"vxh3", AV_CODEC_ID_H263},
    {"vxh4", AV_CODEC_ID_H264},  {"vxm2", AV_CODEC_ID_MPEG2VIDEO}, {"mjpg", AV_CODEC_ID_MJPEG},
    {"vxh5", AV_CODEC_ID_HEVC},
};

AVCodecID LookupHandler(DWORD fcc) {
    char name[5];
    for (int i = 0; i < 4; ++i)
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>((fcc >> (8 * i)) & 0xFF)));
    name[4] = '\0';
    for (const auto& h : kHandlers)
        if (std::strcmp(h.fourcc, name) == 0) return h.id;
    return AV_CODEC_ID_NONE;
}

void CloseContext(VfwCodec* c) {
    if (c->ctx) avcodec_free_context(&c->ctx);
    c->began = false;
}

LRESULT Begin(VfwCodec* c, const BITMAPINFOHEADER* in, const BITMAPINFOHEADER* out) {
    if (!in || !out || out->biWidth <= 0 || out->biHeight <= 0) return ICERR_BADPARAM;
    CloseContext(c);
    const AVCodec* codec = avcodec_find_decoder(c->id);
    if (!codec) return ICERR_UNSUPPORTED;
    c->ctx = avcodec_alloc_context3(codec);
    if (!c->ctx) return ICERR_MEMORY;
    c->ctx->width = in->biWidth;
    c->ctx->height = in->biHeight;
    if (c->multiThread) {
        // Frame threads add their own delay; the caller pairs pictures through it.
        c->ctx->thread_count = 3;
        c->ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    } else {
        c->ctx->thread_count = 1;
    }
    if (avcodec_open2(c->ctx, codec, nullptr) < 0) {
        CloseContext(c);
        return ICERR_ERROR;
    }
    c->began = true;
    c->checkState = 1;
    return ICERR_OK;
}

// The decoded frame handed over as it is: the frame's references move into a frame of its own,
// freed when the last holder lets go.
corvane::vfw::Picture Lend(AVFrame* f) {
    corvane::vfw::Picture p;
    AVFrame* kept = av_frame_alloc();
    if (!kept) return p;
    av_frame_move_ref(kept, f);
    for (int i = 0; i < 3; ++i) {
        p.data[i] = kept->data[i];
        p.stride[i] = kept->linesize[i];
    }
    p.width = kept->width;
    p.height = kept->height;
    p.hold = std::shared_ptr<const void>(kept, [](const void* frame) {
        AVFrame* a = static_cast<AVFrame*>(const_cast<void*>(frame));
        av_frame_free(&a);
    });
    return p;
}

// Any other decoded frame converted into an I420 buffer of the output header's size.
corvane::vfw::Picture Convert(VfwCodec* c, const AVFrame* f, int w, int h) {
    corvane::vfw::Picture p;
    const auto fmt = static_cast<AVPixelFormat>(f->format);
    c->sws = sws_getCachedContext(c->sws, f->width, f->height, fmt, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                  nullptr, nullptr);
    if (!c->sws) return p;
    std::shared_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[size_t(w) * h * 3 / 2]);
    if (!buf) return p;
    uint8_t* dst[4] = {buf.get(), buf.get() + w * h, buf.get() + w * h + (w / 2) * (h / 2), nullptr};
    int dstStride[4] = {w, w / 2, w / 2, 0};
    if (sws_scale(c->sws, f->data, f->linesize, 0, f->height, dst, dstStride) <= 0) return p;
    for (int i = 0; i < 3; ++i) {
        p.data[i] = dst[i];
        p.stride[i] = dstStride[i];
    }
    p.width = w;
    p.height = h;
    p.hold = std::move(buf);
    return p;
}

bool IsI420(const AVFrame* f, int w, int h) {
    const auto fmt = static_cast<AVPixelFormat>(f->format);
    return (fmt == AV_PIX_FMT_YUV420P || fmt == AV_PIX_FMT_YUVJ420P) && f->width == w && f->height == h;
}

}  // namespace

HIC ICOpen(DWORD fccType, DWORD fccHandler, UINT wMode) {
    if (fccType != ICTYPE_VIDEO || wMode != ICMODE_DECOMPRESS) return nullptr;
    const AVCodecID id = LookupHandler(fccHandler);
    if (id == AV_CODEC_ID_NONE || !avcodec_find_decoder(id)) return nullptr;
    auto* c = new VfwCodec;
    c->id = id;
    c->packet = av_packet_alloc();
    c->frame = av_frame_alloc();
    if (!c->packet || !c->frame) {
        ICClose(c);
        return nullptr;
    }
    return c;
}

LRESULT ICClose(HIC hic) {
    if (!hic) return ICERR_BADPARAM;
    CloseContext(hic);
    av_packet_free(&hic->packet);
    av_frame_free(&hic->frame);
    sws_freeContext(hic->sws);
    delete hic;
    return ICERR_OK;
}

LRESULT ICSendMessage(HIC hic, UINT msg, DWORD_PTR lParam1, DWORD_PTR lParam2) {
    if (!hic) return ICERR_BADPARAM;
    switch (msg) {
        case ICM_SETSTATE: {
            const auto* rec = reinterpret_cast<const uint32_t*>(lParam1);
            if (!rec || lParam2 < 4) return 0;
            // Multi-thread record: 105, enable, mode, 0. It takes effect at the next begin.
            if (lParam2 >= 16 && rec[0] == 105) hic->multiThread = rec[1] != 0;
            return static_cast<LRESULT>(lParam2);
        }
        case ICM_GETSTATE: {
            auto* rec = reinterpret_cast<uint32_t*>(lParam1);
            if (!rec || lParam2 < 12) return ICERR_BADPARAM;
            rec[1] = hic->checkState;
            return ICERR_OK;
        }
        case ICM_DECOMPRESS_BEGIN:
            return Begin(hic, reinterpret_cast<const BITMAPINFOHEADER*>(lParam1),
                         reinterpret_cast<const BITMAPINFOHEADER*>(lParam2));
        case ICM_DECOMPRESS_END: CloseContext(hic); return ICERR_OK;
        default: return ICERR_UNSUPPORTED;
    }
}

namespace {

// The next picture out of the decoder, if it has one; refused = the frame just sent was.
LRESULT ReceivePicture(HIC hic, LPBITMAPINFOHEADER out, corvane::vfw::Picture* pic, bool refused) {
    const int rc = avcodec_receive_frame(hic->ctx, hic->frame);
    if (rc < 0) {
        if (refused) {
            ++hic->stats.errors;
            hic->checkState = 0;
            return ICERR_ERROR;
        }
        return ICERR_DONTDRAW;
    }
    hic->checkState = (hic->frame->decode_error_flags || refused) ? 0 : 1;
    *pic = IsI420(hic->frame, out->biWidth, out->biHeight) ? Lend(hic->frame)
                                                           : Convert(hic, hic->frame, out->biWidth, out->biHeight);
    av_frame_unref(hic->frame);
    if (!pic->hold) return ICERR_ERROR;
    ++hic->stats.pictures;
    return ICERR_OK;
}

}  // namespace

LRESULT corvane::vfw::DecompressPicture(HIC hic, LPBITMAPINFOHEADER in, void* data, LPBITMAPINFOHEADER out,
                                        Picture* pic) {
    if (!hic || !hic->began || !in || !out || !pic || (!data && in->biSizeImage)) return ICERR_BADPARAM;
    // Bit 0x80: no frame follows; each call hands out the next picture still held for
    // reordering, ICERR_DONTDRAW once there is none. The next frame starts afresh.
    if (in->biPlanes & 0x80) {
        if (!hic->drained) avcodec_send_packet(hic->ctx, nullptr);
        hic->drained = true;
        return ReceivePicture(hic, out, pic, false);
    }
    // Bit 0x08 of the planes word marks the first frame after a start or stop: forget the
    // pictures still held for reordering.
    if ((in->biPlanes & 0x08) || hic->drained) avcodec_flush_buffers(hic->ctx);
    hic->drained = false;
    const size_t need = size_t(in->biSizeImage) + AV_INPUT_BUFFER_PADDING_SIZE;
    if (hic->input.size() < need) hic->input.resize(need);
    if (in->biSizeImage) std::memcpy(hic->input.data(), data, in->biSizeImage);
    std::memset(hic->input.data() + in->biSizeImage, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    hic->packet->data = hic->input.data();
    hic->packet->size = static_cast<int>(in->biSizeImage);
    int rc = avcodec_send_packet(hic->ctx, hic->packet);
    av_packet_unref(hic->packet);
    if (rc == AVERROR(EAGAIN)) rc = 0;  // output pending; fetch it below
    // Bit 0x40: no frame that refers to this one follows (key frames alone), so its picture
    // is drained out now rather than held for reordering.
    if (rc == 0 && (in->biPlanes & 0x40)) {
        avcodec_send_packet(hic->ctx, nullptr);
        hic->drained = true;
    }
    return ReceivePicture(hic, out, pic, rc < 0);
}

DWORD ICDecompress(HIC hic, DWORD /*dwFlags*/, LPBITMAPINFOHEADER in, void* data, LPBITMAPINFOHEADER out, void* bits) {
    if (!bits) return static_cast<DWORD>(ICERR_BADPARAM);
    corvane::vfw::Picture pic;
    const LRESULT rc = corvane::vfw::DecompressPicture(hic, in, data, out, &pic);
    if (rc != ICERR_OK) return static_cast<DWORD>(rc);
    const int w = out->biWidth, h = out->biHeight;
    auto* dst = static_cast<uint8_t*>(bits);
    uint8_t* planes[4] = {dst, dst + w * h, dst + w * h + (w / 2) * (h / 2), nullptr};
    int strides[4] = {w, w / 2, w / 2, 0};
    const uint8_t* src[4] = {pic.data[0], pic.data[1], pic.data[2], nullptr};
    int srcStrides[4] = {pic.stride[0], pic.stride[1], pic.stride[2], 0};
    av_image_copy(planes, strides, src, srcStrides, AV_PIX_FMT_YUV420P, w, h);
    return static_cast<DWORD>(ICERR_OK);
}

bool corvane::vfw::GetStats(HIC hic, Stats* out) {
    if (!hic || !out) return false;
    *out = hic->stats;
    return true;
}
