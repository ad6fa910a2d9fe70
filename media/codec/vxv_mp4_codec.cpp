/*
 * Drives a video decompressor that takes one compressed frame and yields one I420 picture, or
 * holds the picture back for reordering. SetKeyFrame and SetRatio come first: SetRatio opens the
 * driver for the media type and size, and decoding starts only once a key frame has been
 * announced. Decode and Drain then pass per-call switches to the driver through fields of the
 * input header, and ConvertEx adds a contiguous copy. Since pictures can come out later than their
 * frames went in, a small queue of frame records is kept to pair them up again.
 */
#include "media/codec/vxv_mp4_codec.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "media/codec/codec_dump.h"
#include "media/codec/codec_log.h"

namespace {

struct DriverEntry {
    s32 nMediaType;
    DWORD dwFourCC;
    WORD wBitCount;
};

constexpr DriverEntry kDrivers[] = {
    {MEDIA_TYPE_MP4, mmioFOURCC('v', 'x', 'm', '4'), 24},  {MEDIA_TYPE_H261, mmioFOURCC('v', 'x', 'h', '1'), 24},
    {MEDIA_TYPE_H263, mmioFOURCC('v', 'x', 'h', '3'), 24}, {MEDIA_TYPE_H263PLUS, mmioFOURCC('v', 'x', 'h', '3'), 24},
    {MEDIA_TYPE_H264, mmioFOURCC('v', 'x', 'h', '4'), 16}, {MEDIA_TYPE_H262, mmioFOURCC('v', 'x', 'm', '2'), 24},
    {MEDIA_TYPE_JPEG, mmioFOURCC('M', 'J', 'P', 'G'), 24}, {MEDIA_TYPE_H265, mmioFOURCC('V', 'X', 'H', '5'), 24},
    {MEDIA_TYPE_SVAC, mmioFOURCC('s', 'v', 'a', 'c'), 16},
};

const DriverEntry* FindDriver(s32 nMediaType) {
    for (const auto& d : kDrivers)
        if (d.nMediaType == nMediaType) return &d;
    return nullptr;
}

bool NeedsZeroRecord(s32 t) { return t == MEDIA_TYPE_H264 || t == MEDIA_TYPE_SVAC || t == MEDIA_TYPE_H265; }

LRESULT SetState(HIC hic, const u32* rec, size_t bytes) {
    return ICSendMessage(hic, ICM_SETSTATE, reinterpret_cast<DWORD_PTR>(rec), bytes);
}

void SetError(TDecoderParam* p, u32 code) {
    if (p) p->dwErrorId = code;
}

}  // namespace

// A failed allocation is only logged here. SetRatio then refuses to open a driver, so m_hic stays
// null and Decode and Drain return before touching a header.
CVxvMp4Codec::CVxvMp4Codec() {
    m_ptInHdr = new (std::nothrow) BITMAPINFOHEADER{};
    if (!m_ptInHdr) DecPrintf(0, "(CVxvMp4Codec) error: 分配解码内存失败1(空指针)===================\n");
    m_ptOutHdr = new (std::nothrow) BITMAPINFOHEADER{};
    if (!m_ptOutHdr) DecPrintf(0, "(CVxvMp4Codec) error: 分配解码内存失败2(空指针)===================\n");
}

CVxvMp4Codec::~CVxvMp4Codec() {
    CloseDriver();
    delete m_ptInHdr;
    delete m_ptOutHdr;
}

// Ends decompression before closing the handle, and clears the copy in the caller's TDecoderParam
// so that it does not outlive the driver. That parameter block must therefore still exist when the
// codec is destroyed with a driver open.
void CVxvMp4Codec::CloseDriver() {
    if (!m_hic) return;
    ICDecompressEnd(m_hic);
    ICClose(m_hic);
    m_hic = nullptr;
    if (m_ptParam) m_ptParam->m_hic = nullptr;
}

// Readiness latches: a key frame turns it on, and a later call with 0 leaves it on. SetRatio,
// however, copies m_bKeyFrame, the latest value, when it opens a driver.
void CVxvMp4Codec::SetKeyFrame(s32 bKey) {
    m_bKeyFrame = bKey;
    if (!m_bReady) m_bReady = bKey;
}

void CVxvMp4Codec::OnDecoderStart() {
    m_nOutLen = 0;
    m_bRestart = 1;
    m_nDelayCount = 0;
}

void CVxvMp4Codec::OnDecoderStop() {
    m_bReady = 0;
    m_nOutLen = 0;
    m_bDelayedOutput = 0;
    m_nDelayCount = 0;
    m_bRestart = 1;
}

// A result of 0 can also mean success: after a fresh open the return value is m_bKeyFrame, so the
// driver may be open and waiting for a key frame. Failures also put a code in dwErrorId when
// ptParam is given.
s32 CVxvMp4Codec::SetRatio(TDecoderParam* ptParam, TDecoderStatus* ptStatus, s32 nWidth, s32 nHeight, s32 nMediaType) {
    m_ptParam = ptParam;
    m_ptStatus = ptStatus;
    if (!ptParam || !ptStatus) DecPrintf(0, "(CVxvMp4Codec::SetRatio) warning: 参数为NULL===================\n");
    // The headers are missing only when the constructor could not allocate them.
    if (!m_ptInHdr || !m_ptOutHdr) {
        SetError(ptParam, DEC_ERR_PARAM);
        return 0;
    }
    if (nWidth <= 0 || nHeight <= 0) {
        nWidth = 720;
        nHeight = 576;
    }
    // The two option flags are compared with their values at the last open because they are sent
    // to the driver as state records only during an open.
    if (m_hic && nWidth == m_nWidth && nHeight == m_nHeight && nMediaType == m_nMediaType &&
        m_bMultiThread == m_bMultiThreadAtOpen && m_bStreamCheck == m_bStreamCheckAtOpen)
        return 1;

    m_bMultiThreadAtOpen = m_bMultiThread;
    m_bStreamCheckAtOpen = m_bStreamCheck;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    CloseDriver();

    // Computed in 64 bits so that the product cannot wrap before the check: 40000 x 40000 x 2 is
    // 3200000000 and is rejected, while 720 x 576 x 2 is 829440.
    const int64_t need64 = static_cast<int64_t>(nWidth) * nHeight * 2;
    if (need64 > 0x7FFFFFFF) {
        SetError(ptParam, DEC_ERR_PARAM);
        return 0;
    }
    const s32 need = static_cast<s32>(need64);
    // ConvertEx's copy is made for one size at a time.
    if (m_vOut.size() > size_t(need)) std::vector<u8>().swap(m_vOut);
    m_nOutLen = 0;

    m_nMediaType = nMediaType;
    const DriverEntry* drv = FindDriver(nMediaType);
    if (!drv) {
        SetError(ptParam, DEC_ERR_PARAM);
        return 0;
    }
    if (ptStatus) ptStatus->m_dwVideoMediaType = static_cast<u32>(nMediaType);

    *m_ptInHdr = BITMAPINFOHEADER{};
    m_ptInHdr->biSize = 40;
    m_ptInHdr->biWidth = nWidth;
    m_ptInHdr->biHeight = nHeight;
    m_ptInHdr->biPlanes = 0x31;
    m_ptInHdr->biBitCount = drv->wBitCount;
    m_ptInHdr->biCompression = drv->dwFourCC;
    m_ptInHdr->biSizeImage = static_cast<DWORD>(static_cast<int64_t>(nWidth) * drv->wBitCount * nHeight / 8);
    *m_ptOutHdr = BITMAPINFOHEADER{};
    m_ptOutHdr->biSize = 40;
    m_ptOutHdr->biWidth = nWidth;
    m_ptOutHdr->biHeight = nHeight;
    m_ptOutHdr->biPlanes = 1;
    m_ptOutHdr->biBitCount = 16;
    m_ptOutHdr->biCompression = mmioFOURCC('I', '4', '2', '0');
    m_ptOutHdr->biSizeImage = static_cast<DWORD>(need);

    m_hic = ICOpen(ICTYPE_VIDEO, drv->dwFourCC, ICMODE_DECOMPRESS);
    if (!m_hic) {
        SetError(ptParam, DEC_ERR_CODEC_OPEN);
        return 0;
    }
    if (ptParam) ptParam->m_hic = m_hic;

    if (NeedsZeroRecord(nMediaType)) {
        const u32 zero[1] = {0};
        if (SetState(m_hic, zero, sizeof(zero)) == 0) {
            CloseDriver();
            SetError(ptParam, DEC_ERR_CODEC_STATE);
            return 0;
        }
    }
    const u32 multi[4] = {105, m_bMultiThread ? 1u : 0u, m_bMultiThread ? 2u : 0u, 0};
    if (SetState(m_hic, multi, sizeof(multi)) == 0)
        DecPrintf(0, "(CVxvMp4Codec::SetRatio) multi-thread state refused\n");
    if (nMediaType != MEDIA_TYPE_H265) {
        const u32 check[3] = {104, (m_bStreamCheck && nMediaType == MEDIA_TYPE_H264) ? 1u : 0u, 0};
        m_bCheckRefused = SetState(m_hic, check, sizeof(check)) == 0 ? 1 : 0;
    }
    if (ICDecompressBegin(m_hic, m_ptInHdr, m_ptOutHdr) != ICERR_OK) {
        CloseDriver();
        SetError(ptParam, DEC_ERR_CODEC_BEGIN);
        return 0;
    }
    DecPrintf(11, "(CVxvMp4Codec::SetRatio) open %dx%d type %d\n", nWidth, nHeight, nMediaType);
    m_nDelayCount = 0;
    m_bReady = m_bKeyFrame;
    return m_bKeyFrame;
}

// The newest record sits in the last slot and the oldest falls off the front. Slot 5 - n therefore
// holds the record pushed n pushes ago, counting the latest as 1.
void CVxvMp4Codec::PushReorder(const TFrameHdr& tFrame) {
    std::memmove(&m_atReorder[0], &m_atReorder[1], sizeof(TFrameHdr) * (kReorderSlots - 1));
    m_atReorder[kReorderSlots - 1] = tFrame;
}

s32 CVxvMp4Codec::Decode(const TFrameHdr* ptFrame, u8* pbyData, s32 nLen, TVideoPicture* ptOut, TFrameHdr** pptOutFrame,
                         s32 nSkipHint) {
    if (!pbyData) {
        DecPrintf(0, "(CVxvMp4Codec::ConvertEx) error: 参数为NULL===================\n");
        return 0;
    }
    if (!ptOut) {
        DecPrintf(0, "(CVxvMp4Codec::ConvertEx) error2: 参数为NULL===================\n");
        return 0;
    }
    if (!m_bReady || !m_hic || nLen < 0) return 0;
    if (m_nRawDumpGate == 1) VxvDumpRawFrame(pbyData, nLen);

    m_ptInHdr->biSizeImage = static_cast<DWORD>(nLen);
    m_ptInHdr->biClrUsed = 0;
    WORD planes = 0x01;
    if (m_bRestart) planes |= 0x08;
    // Like m_bAlone below, this request is good for one frame and is used up even if that frame
    // fails to decode.
    m_bRestart = 0;
    const bool alone = m_bAlone != 0;
    m_bAlone = 0;
    if (alone) {
        planes |= 0x08 | 0x40;
        // Dropping the delay state makes this picture take its own frame's record below, not a
        // queued one.
        m_bDelayedOutput = 0;
        m_nDelayCount = 0;
    }
    // These two bits are inverted: they are set when the option is off.
    if (!m_bSharpen) planes |= 0x10;
    if (!m_bD1Frame) planes |= 0x20;
    m_ptInHdr->biPlanes = planes;
    m_ptInHdr->biClrImportant = static_cast<DWORD>(nSkipHint);

    corvane::vfw::Picture decoded;
    LRESULT rc = ICERR_ERROR;
    // Whatever the driver throws (it runs out of memory, say) costs this frame only, not the
    // decode thread and the program with it.
    try {
        rc = corvane::vfw::DecompressPicture(m_hic, m_ptInHdr, pbyData, m_ptOutHdr, &decoded);
    } catch (...) {
        DecPrintf(0, "<CVxvMp4Codec::ConvertEx>代码错误\n");
        return 0;
    }
    // A key frame alone is drained out: the decoder keeps nothing a later frame could refer to.
    if (alone) m_bReady = 0;
    TFrameHdr tCurrent = ptFrame ? *ptFrame : TFrameHdr{};
    // The driver took the frame but keeps its picture, so the record waits in the queue. With
    // nSkipHint equal to 1 nothing is queued, and the call ends at the result check further down.
    if (rc == ICERR_DONTDRAW && nSkipHint != 1) {
        PushReorder(tCurrent);
        m_bDelayedOutput = 1;
        ++m_nDelayCount;
        return 0;
    }
    if (m_bStreamCheck && !m_bCheckRefused && (rc == ICERR_OK || rc == ICERR_DONTDRAW || rc == ICERR_GOTOKEYFRAME)) {
        u32 query[3] = {403, 1, 0};
        if (ICSendMessage(m_hic, ICM_GETSTATE, reinterpret_cast<DWORD_PTR>(query), sizeof(query)) == ICERR_OK) {
            m_nCheckState = static_cast<s32>(query[1]);
            if (query[1] == 0) DecPrintf(4, "<ICGetState> Check 0\n");
        } else {
            DecPrintf(4, "<ICGetState> FAIL\n");
        }
    }
    if ((rc != ICERR_OK && rc != ICERR_GOTOKEYFRAME) || !decoded.hold) return 0;

    if (m_bDelayedOutput) {
        // Read before the push. Say A and B were held back: the count is 2, A is in slot 3 and B
        // in slot 4. When C yields a picture it gets A's record from slot 5 - 2; pushing C then
        // moves B to slot 3 for the next picture.
        if (pptOutFrame && *pptOutFrame && m_nDelayCount >= 1 && m_nDelayCount <= kReorderSlots)
            **pptOutFrame = m_atReorder[kReorderSlots - m_nDelayCount];
        PushReorder(tCurrent);
    } else if (pptOutFrame && *pptOutFrame) {
        **pptOutFrame = tCurrent;
    }
    HandOut(decoded, ptOut);
    return 1;
}

void CVxvMp4Codec::HandOut(corvane::vfw::Picture& tDecoded, TVideoPicture* ptOut) {
    TVideoPicture pic;
    pic.pbyY = tDecoded.data[0];
    pic.pbyU = tDecoded.data[1];
    pic.pbyV = tDecoded.data[2];
    pic.nYStride = tDecoded.stride[0];
    pic.nUVStride = tDecoded.stride[1];
    pic.nWidth = m_nWidth;
    pic.nHeight = m_nHeight;
    // Moving the hold hands the picture its claim on the decoder's planes; the pointers above are
    // good only as long as it lives.
    pic.pHold = std::move(tDecoded.hold);
    m_nOutLen = m_nWidth * m_nHeight * 3 / 2;
    if (VxvDumpingDecodedPictures()) {
        std::vector<u8> flat(pic.Bytes());
        pic.CopyTo(flat.data());
        VxvDumpDecodedPicture(flat.data(), m_nOutLen);
    }
    *ptOut = std::move(pic);
}

// Meant to be called repeatedly until it returns 0. No new record is pushed here, so the count
// goes down instead: with B in slot 3, C in slot 4 and a count of 2, the calls return B, then C.
s32 CVxvMp4Codec::Drain(TVideoPicture* ptOut, TFrameHdr** pptOutFrame) {
    if (!ptOut || !m_hic || !m_bReady) return 0;
    const WORD planes = m_ptInHdr->biPlanes;
    m_ptInHdr->biPlanes = 0x80;
    m_ptInHdr->biSizeImage = 0;
    corvane::vfw::Picture decoded;
    const LRESULT rc = corvane::vfw::DecompressPicture(m_hic, m_ptInHdr, nullptr, m_ptOutHdr, &decoded);
    m_ptInHdr->biPlanes = planes;
    if (rc != ICERR_OK || !decoded.hold) {
        // Drained: the frames that come next start from a key frame.
        m_bReady = 0;
        m_nDelayCount = 0;
        return 0;
    }
    // The pictures held back come out in the order of the frames queued for them.
    if (m_bDelayedOutput && m_nDelayCount >= 1 && m_nDelayCount <= kReorderSlots && pptOutFrame && *pptOutFrame)
        **pptOutFrame = m_atReorder[kReorderSlots - m_nDelayCount];
    if (m_nDelayCount > 0) --m_nDelayCount;
    HandOut(decoded, ptOut);
    return 1;
}

s32 CVxvMp4Codec::ConvertEx(const TFrameHdr* ptFrame, u8* pbyData, s32 nLen, u8** ppOut, s32* pnOutLen,
                            TFrameHdr** pptOutFrame, s32 nSkipHint) {
    if (!ppOut) {
        DecPrintf(0, "(CVxvMp4Codec::ConvertEx) error2: 参数为NULL===================\n");
        return 0;
    }
    TVideoPicture pic;
    if (!Decode(ptFrame, pbyData, nLen, &pic, pptOutFrame, nSkipHint)) return 0;
    try {
        // The buffer grows here and shrinks only in SetRatio; either can invalidate a pointer
        // handed out earlier.
        if (m_vOut.size() < pic.Bytes()) m_vOut.resize(pic.Bytes());
    } catch (const std::bad_alloc&) {
        DecPrintf(0, "(CVxvMp4Codec::ConvertEx) error: 分配解码内存失败1(空指针)===================\n");
        return 0;
    }
    pic.CopyTo(m_vOut.data());
    *ppOut = m_vOut.data();
    if (pnOutLen) *pnOutLen = m_nOutLen;
    return 1;
}

// SetRatio zeroes the whole input header when it opens a driver, so the value has to be set again
// after that.
void CVxvMp4Codec::SetSaveDecYuv(s32 nValue) {
    if (m_ptInHdr) m_ptInHdr->biXPelsPerMeter = nValue;
}
