// Reverse play of the video part: the kept forward groups and the recorder's older groups
// are decoded forwards on the reverse data thread, stored, and drawn backwards by the
// reverse draw thread at the frame timer's pace.
#include <algorithm>
#include <chrono>

#include "compat/win32/win32.h"

#include "media/codec/codec_log.h"
#include "media/codec/decoder_state_lock.h"
#include "media/codec/thread_mailbox.h"
#include "media/codec/video_dec.h"
#include "media/codec/video_timer.h"

namespace {
constexpr u32 kMsgReverseData = WM_VXV_REVERSE_DATA;
constexpr u32 kMaxKeyInterval = 90;
// This is 17,694,720 bytes, while an I420 picture of 3840 x 2304 takes 13,271,040.
constexpr size_t kRevDrawBytes = size_t(3840) * 2304 * 2;
}  // namespace

// The stores and flags are set up before the first thread starts, because both thread bodies use
// them as soon as a message arrives. If the draw thread cannot start, false is returned with the
// data thread still running; StopReverseThreads ends it, and its Stop call on the thread that
// never ran returns at once.
bool CVxvVideoDec::StartReverseThreads() {
    m_pcMemStore = std::make_unique<CVxvReverseMemStore>();
    m_vRevFrame.assign(CVxvReverseBuf::kMaxFrameData + sizeof(TFrameHdr), 0);
    m_bRevEnd = 0;
    m_bRevPause = 0;
    m_dbRevPeriod = 0;
    m_dwRevDrawn = 0;
    if (!m_cRevData.Start([this](CThreadMailbox& mailbox) { ReverseDataThreadProc(mailbox); }, 0)) return false;
    // Start returns true only after the thread has published its id, so the value is ready to be
    // posted to.
    m_dwRevDataId = m_cRevData.Id();
    if (!m_cRevDraw.Start([this](CThreadMailbox& mailbox) { ReverseDrawThreadProc(mailbox); }, 0)) return false;
    m_dwRevDrawId = m_cRevDraw.Id();
    return true;
}

// Both threads are joined before the memory store is released, because their loops read it through
// m_pcMemStore without holding a reference of their own.
void CVxvVideoDec::StopReverseThreads() {
    m_cRevDraw.Stop();
    m_cRevData.Stop();
    m_dwRevDrawId = 0;
    m_dwRevDataId = 0;
    m_pcMemStore.reset();
    m_vRevFrame.clear();
}

s32 CVxvVideoDec::SetReversePlay(BOOL32 bOn, u32* pdwTime, u32 dwMode) {
    // The memory store exists only between StartReverseThreads and StopReverseThreads, so the
    // switch is refused while the threads are not set up.
    if (m_dwMark != kMark || !m_pcPlayBuf || !m_pcMemStore) return 0;
    u32 interval = m_dwKeyInterval;
    if (interval > kMaxKeyInterval) {
        DecPrintf(0, "关键帧间隔过大,不支持:关键帧间隔:%d,最大关键帧间隔:%d\n", int(interval), int(kMaxKeyInterval));
        return 0;
    }
    if (interval <= 10) interval = kMaxKeyInterval;
    m_pcMemStore->SetLargestGroup(CVxvReverseMemStore::LargestGroup(m_dwRevWidth, m_dwRevHeight));
    // The codec wrapper's frame dump follows the switch; the wrapper's state belongs to the
    // decode lock, which the decode and reverse data threads hold while they decode.
    {
        std::lock_guard<std::mutex> g(m_decodeLock);
        m_pcCodec->m_nRawDumpGate = bOn ? 1 : 0;
    }
    if (!bOn) {
        // The flag drops before the stores are emptied, so that both threads turn down further
        // work from their next check of it.
        m_bReversePlay = 0;
        m_pcMemStore->Clear();
        m_pcFileStore->ResetReverseStore();
    } else {
        // Only the change from off to on takes the time from the play buffer. Switching on again,
        // for instance to change the store mode, keeps the time already reached.
        if (!m_bReversePlay) m_dwLastQueuedTs = m_pcPlayBuf->LastTimeStamp();
        m_bReversePlay = 1;
    }
    m_dwStoreMode = dwMode;
    // This wakes the data thread at once, so the kept groups are decoded without waiting for an
    // older frame to arrive. After a switch-off the message is ignored, since the loop tests the
    // flag first.
    CThreadMailbox::Post(m_dwRevDataId, kMsgReverseData);
    if (pdwTime) *pdwTime = m_dwLastQueuedTs;
    DecPrintf(0, "<CVxvVideoDec:: SetReversePlay>:%u\n", u32(m_dwLastQueuedTs));
    return 1;
}

// On the receiver thread while reverse play is on: only frames older than the oldest kept
// key frame are queued.
void CVxvVideoDec::QueueReverseFrame(TFrameHdr* f) {
    // The bound itself is excluded: with a bound of 5000, a frame stamped 4960 is queued and one
    // stamped 5000 is dropped.
    if (!m_pcPlayBuf || f->m_dwTimeStamp >= m_pcPlayBuf->AcceptBound()) return;
    WriteToLoopBuf(f);
    CThreadMailbox::Post(m_dwRevDataId, kMsgReverseData);
}

// The message carries no data; it only says that there may be work. Each one drains the whole play
// buffer but takes at most one frame from the loop buffer, which matches the one message
// QueueReverseFrame posts per frame.
void CVxvVideoDec::ReverseDataThreadProc(CThreadMailbox& mailbox) {
    uint32_t msg = 0;
    TFrameHdr f{};
    std::vector<u8> data;
    auto decodeAndStore = [this](TFrameHdr* ptFrame) {
        std::lock_guard<std::mutex> turn(m_dealLock);  // after a forward frame still being dealt with
        u8* pic = nullptr;
        s32 len = 0;
        TFrameHdr hdr{};
        // A skipped frame also returns 1 but leaves the picture null, so both tests are needed.
        // The picture lies in m_vRevPic, which the next decode overwrites, so it is stored before
        // the next frame is taken.
        if (DealReverseData(ptFrame, &pic, &len, &hdr) == 1 && pic) {
            StoreReversePicture(pic, len, hdr);
            // The draw period follows the frame rate and the speed: 25 frames per second at speed
            // 2 gives 1000 / (2 * 25) = 20 ms. A rate of 0 counts as 25.
            SetReverseTimer(1000.0 / (double(m_fSpeed) * (hdr.m_byFrameRate ? hdr.m_byFrameRate : 25)));
        }
    };
    while (mailbox.Get(&msg)) {
        if (msg != kMsgReverseData || !m_bReversePlay) continue;
        // The flag is tested again for each frame, so a switch-off ends the draining part way
        // through the buffer.
        while (m_bReversePlay && m_pcPlayBuf->BytesHeld()) {
            if (!m_pcPlayBuf->ReadFromPlayBuf(&f, data)) break;
            decodeAndStore(&f);
        }
        // The file is finished only when the kept frames are used up. If a failed read or a
        // switch-off left bytes behind, this waits for a later message.
        if (m_pcPlayBuf->HasKeyPosition() && m_pcPlayBuf->BytesHeld() == 0) {
            m_pcFileStore->FinishWriteFile();
            m_pcPlayBuf->ResetPlayBuffer();
        }
        u32 marks = 0;
        if (m_bReversePlay && ReadFromLoopBuf(&f, &marks) && !(marks & kQueuedEnd)) {
            DecPrintf(30, "<DealReverseData>%d %d %d \n", int(f.m_dwFrameID), int(f.m_dwDataSize), int(f.m_bKeyFrame));
            decodeAndStore(&f);
        }
    }
}

// The early returns leave the output arguments untouched, so the caller sets them to empty values
// first. Bookkeeping comes before the mask and size tests, so it also sees frames that are then
// not decoded.
s32 CVxvVideoDec::DealReverseData(TFrameHdr* f, u8** ppPic, s32* pnLen, TFrameHdr* ptPicHdr) {
    if (m_dwMark != kMark) return 0;
    if (!f) {
        DecPrintf(0, "(CVxvVideoDec::DealData) error: pFrmHdr为空指针,不处理===================\n");
        return 0;
    }
    if (!Bookkeep(f, true)) return 0;
    if (!(m_ptParam->m_byMask & 1) || !f->m_dwDataSize) return 0;
    const s32 rc = PlayReverse(f, ppPic, pnLen, ptPicHdr);
    if (rc == 1)
        DecPrintf(101, "<CodecFrame>解码正确的帧数:%d %d %d %d %d \n", int(m_dwDecoded.load()), int(f->m_dwFrameID),
                  int(f->m_dwDataSize), int(f->m_bKeyFrame), int(*pnLen));
    return rc;
}

// Returns 1 with a picture, 1 with a null picture for a skipped frame, and 0 on failure. The
// decode lock is held throughout, which keeps the reverse draw thread off m_pcOut meanwhile.
s32 CVxvVideoDec::PlayReverse(TFrameHdr* f, u8** ppPic, s32* pnLen, TFrameHdr* ptPicHdr) {
    *ppPic = nullptr;
    *pnLen = 0;
    std::lock_guard<std::mutex> g(m_decodeLock);
    if (SkipFrame(f)) return 1;
    m_pcOut->SetFreshPicture(0);
    // H.261 frames are all passed to the codec as key frames, whatever their header says.
    m_pcCodec->SetKeyFrame(f->m_byMediaType == MEDIA_TYPE_H261 ? 1 : f->m_bKeyFrame);
    s32 w = 0, h = 0;
    PictureSize(f, &w, &h);
    if (TDecoderStatis* s = Statis()) {
        CDecoderStateHold hold(m_ptState);  // the receiver thread writes the same fields
        s->m_dwWidth = u32(w);
        s->m_dwHeight = u32(h);
    }
    if (!m_pcCodec->SetRatio(m_ptParam, &m_ptState->tStatus, w, h, f->m_byMediaType)) {
        m_tHeld = TVideoPicture{};
        return 0;
    }
    TVideoPicture pic;
    // Decode gets the address of this pointer and may change it. If it comes back null, the copy
    // of the input header describes the picture instead.
    TFrameHdr tOut = *f;
    TFrameHdr* out = &tOut;
    if (!m_pcCodec->Decode(f, f->m_pData, s32(f->m_dwDataSize), &pic, &out, 0)) return 0;
    ++m_dwDecoded;
    m_tHeld = pic;
    // The stores keep copies of their own; they take the picture contiguous.
    m_vRevPic.resize(pic.Bytes());
    pic.CopyTo(m_vRevPic.data());
    *ppPic = m_vRevPic.data();
    *pnLen = s32(m_vRevPic.size());
    *ptPicHdr = out ? *out : tOut;
    return 1;
}

void CVxvVideoDec::StoreReversePicture(const u8* pic, s32 len, const TFrameHdr& hdr) {
    const u32 w = hdr.m_wVideoWidth, h = hdr.m_wVideoHeight;
    // The length must cover a whole I420 picture: 704 x 576 needs 608,256 bytes. The product is
    // taken in 64 bits so that large header values cannot wrap round and pass.
    if (!w || !h || len < 0 || uint64_t(len) < uint64_t(w) * h * 3 / 2) return;
    if (m_dwStoreMode == 1) {
        if (m_pcMemStore->SaveYUVToFileEx(pic, u32(len), hdr.m_dwFrameID, hdr.m_dwTimeStamp, hdr.m_bKeyFrame, w, h) ==
            CVxvReverseMemStore::kStoredGroupFull)
            m_bWaitKey = 1;
    } else if ((w < 1280 && h < 720) || hdr.m_bKeyFrame) {
        // Pictures that reach 1280 across or 720 down go to the file only when they are key
        // frames: a 704 x 576 delta frame is stored, a 1280 x 720 one is not.
        m_pcFileStore->SetSpeed(m_fSpeed);
        m_pcFileStore->SaveToFile2(pic, u32(len), hdr.m_dwFrameID, hdr.m_dwTimeStamp, hdr.m_bKeyFrame, w, h);
    }
}

void CVxvVideoDec::SetReverseTimer(double dbMs) {
    // Until the draw thread's id is known there is nothing to register. An unchanged period
    // returns here too, which spares the shared timer a call for each picture.
    if (!m_dwRevDrawId || dbMs == m_dbRevPeriod) return;
    if (dbMs == 0) dbMs = 40;
    // The period is remembered only when the timer accepts it. A refusal, such as an interval
    // below the timer's base period, is therefore tried again with the next picture.
    if (CvxvVideoTimer::Instance().Register(m_dwRevDrawId, dbMs)) m_dbRevPeriod = dbMs;
}

// Each timer tick shows at most one picture, so the registered period sets the speed of play. The
// store mode is read at each tick, and a change of mode takes effect at the next one.
void CVxvVideoDec::ReverseDrawThreadProc(CThreadMailbox& mailbox) {
    std::vector<u8> pic(kRevDrawBytes, 0);
    CVxvReverseMemStore::TPicture tPic;
    u32 empty = 0;
    uint32_t msg = 0;
    while (mailbox.Get(&msg)) {
        if (msg != WM_VXV_DECODE_TICK) continue;
        DecPrintf(120, "ReverseDrawThreadProc:%u\n", timeGetTime());
        // The empty ticks count within one reverse play: a later one starts from none.
        if (!m_bReversePlay) empty = 0;
        if (!m_bReversePlay || m_bRevPause) continue;
        u32 w = 0, h = 0, len = 0;
        bool got = false;
        if (m_dwStoreMode == 1) {
            got = m_pcMemStore->ReadYUVFromFileEx(&tPic) == 1;
            if (got) {
                w = tPic.dwWidth;
                h = tPic.dwHeight;
                len = u32(tPic.vPic.size());
                std::copy(tPic.vPic.begin(), tPic.vPic.end(), pic.begin());
            }
        } else {
            u32 key = 0, ts = 0, step = 0;
            got = m_pcFileStore->ReadFromFile(pic.data(), u32(pic.size()), &len, &key, &ts, &step) == 1;
            w = m_dwRevWidth;
            h = m_dwRevHeight;
        }
        if (got) {
            // Pictures from memory bring their own size, while those from the file use
            // m_dwRevWidth and m_dwRevHeight. If either is 0, the picture read is counted but not
            // drawn.
            if (m_dwStoreMode == 1 || (w && h)) {
                // PlayReverse uses the same output object under this lock, so format, marker and
                // drawing stay together as one step.
                std::lock_guard<std::mutex> g(m_decodeLock);
                if (m_pcOut->SetFormat(m_ptParam, m_ptState, s32(w), s32(h))) {
                    m_pcOut->SetFreshPicture(0);
                    m_pcOut->Draw(pic.data(), s32(len));
                    // The picture drawn also becomes the kept one, for redraws and snapshots:
                    // a picture passed as fresh is only kept.
                    if (m_pcOut->IsSaveLastFrame()) {
                        m_pcOut->SetFreshPicture(1);
                        m_pcOut->Draw(pic.data(), s32(len));
                        m_pcOut->SetFreshPicture(0);
                    }
                }
            }
            ++m_dwRevDrawn;
        } else if (++empty > 150 && m_bRevEnd) {
            // Reverse play ends by itself once m_bRevEnd is set and more than 150 ticks have found
            // no picture. A picture in between does not reset the count. At 40 ms a tick, 151
            // empty ticks take about 6 seconds.
            m_bReversePlay = 0;
            m_dwLastQueuedTs = 0;
        }
    }
}
