// Reverse play of the video part: the kept forward groups and the recorder's older groups
// are decoded forwards on the reverse data thread, stored, and drawn backwards by the
// reverse draw thread at the frame timer's pace.
#include <algorithm>
#include <chrono>

#include "compat/win32/win32.h"

#include "media/codec/codec_log.h"
#include "media/codec/thread_mailbox.h"
#include "media/codec/video_dec.h"
#include "media/codec/video_timer.h"

namespace {
constexpr u32 kMsgReverseData = 1027;
constexpr u32 kMaxKeyInterval = 90;
constexpr size_t kRevDrawBytes = size_t(3840) * 2304 * 2;

void StopThread(std::thread& t, std::atomic<u32>& id) {
    if (!t.joinable()) return;
    CvxvVideoTimer::Instance().Unregister(id);
    for (int i = 0; i < 50 && !CThreadMailbox::Post(id, CThreadMailbox::kQuit); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    t.join();
    id = 0;
}
}  // namespace

void CVxvVideoDec::StartReverseThreads() {
    m_pcMemStore = std::make_unique<CVxvReverseMemStore>();
    m_vRevFrame.assign(CVxvReverseBuf::kMaxFrameData + sizeof(TFrameHdr), 0);
    m_bRevEnd = 0;
    m_bRevPause = 0;
    m_dbRevPeriod = 0;
    m_dwRevDrawn = 0;
    std::atomic<int> ready{0};
    m_tRevData = std::thread([this, &ready] {
        CThreadMailbox mailbox;
        m_dwRevDataId = mailbox.ThreadId();
        ++ready;
        ReverseDataThreadProc(mailbox);
    });
    m_tRevDraw = std::thread([this, &ready] {
        CThreadMailbox mailbox;
        m_dwRevDrawId = mailbox.ThreadId();
        ++ready;
        ReverseDrawThreadProc(mailbox);
    });
    while (ready < 2) std::this_thread::yield();
}

void CVxvVideoDec::StopReverseThreads() {
    StopThread(m_tRevDraw, m_dwRevDrawId);
    StopThread(m_tRevData, m_dwRevDataId);
    m_pcMemStore.reset();
    m_vRevFrame.clear();
}

s32 CVxvVideoDec::SetReversePlay(BOOL32 bOn, u32* pdwTime, u32 dwMode) {
    if (m_dwMark != kMark || !m_pcPlayBuf || !m_pcMemStore) return 0;
    u32 interval = m_dwKeyInterval;
    if (interval > kMaxKeyInterval) {
        DecPrintf(0, "关键帧间隔过大,不支持:关键帧间隔:%d,最大关键帧间隔:%d\n", int(interval), int(kMaxKeyInterval));
        return 0;
    }
    if (interval <= 10) interval = kMaxKeyInterval;
    m_pcMemStore->SetLargestGroup(CVxvReverseMemStore::LargestGroup(m_dwRevWidth, m_dwRevHeight));
    if (!bOn) {
        m_bReversePlay = 0;
        m_pcMemStore->Clear();
        m_pcFileStore->ResetReverseStore();
    } else {
        if (!m_bReversePlay) m_dwLastQueuedTs = m_pcPlayBuf->LastTimeStamp();
        m_bRevWaitKey = 1;
        m_bReversePlay = 1;
    }
    m_dwStoreMode = dwMode;
    CThreadMailbox::Post(m_dwRevDataId, kMsgReverseData);
    if (pdwTime) *pdwTime = m_dwLastQueuedTs;
    DecPrintf(0, "<CVxvVideoDec:: SetReversePlay>:%u\n", u32(m_dwLastQueuedTs));
    return 1;
}

// On the receiver thread while reverse play is on: only frames older than the oldest kept
// key frame are queued.
void CVxvVideoDec::QueueReverseFrame(TFrameHdr* f) {
    if (!m_pcPlayBuf || f->m_dwTimeStamp >= m_pcPlayBuf->AcceptBound()) return;
    WriteToLoopBuf(f);
    m_dwLastQueuedTs = f->m_dwTimeStamp;
    CThreadMailbox::Post(m_dwRevDataId, kMsgReverseData);
}

void CVxvVideoDec::ReverseDataThreadProc(CThreadMailbox& mailbox) {
    uint32_t msg = 0;
    TFrameHdr f{};
    std::vector<u8> data;
    while (mailbox.Get(&msg)) {
        if (msg != kMsgReverseData || !m_bReversePlay) continue;
        while (m_bReversePlay && m_pcPlayBuf->BytesHeld()) {
            if (!m_pcPlayBuf->ReadFromPlayBuf(&f, data)) break;
            DealReverseData(&f);
            SetReverseTimer(1000.0 / (double(m_fSpeed) * (f.m_byFrameRate ? f.m_byFrameRate : 25)));
        }
        if (m_pcPlayBuf->HasKeyPosition() && m_pcPlayBuf->BytesHeld() == 0) {
            m_pcFileStore->FinishWriteFile();
            m_pcPlayBuf->ResetPlayBuffer();
        }
        if (m_bReversePlay && ReadFromLoopBuf(&f)) {
            DecPrintf(30, "<DealReverseData>%d %d %d \n", int(f.m_dwFrameID), int(f.m_dwDataSize), int(f.m_bKeyFrame));
            DealReverseData(&f);
            SetReverseTimer(1000.0 / (double(m_fSpeed) * (f.m_byFrameRate ? f.m_byFrameRate : 25)));
        }
    }
}

s32 CVxvVideoDec::DealReverseData(TFrameHdr* f) {
    if (m_dwMark != kMark) return 0;
    if (!f) {
        DecPrintf(0, "(CVxvVideoDec::DealData) error: pFrmHdr为空指针,不处理===================\n");
        return 0;
    }
    if (f->m_dwFrameID - m_dwRevLastId != 1) {
        DecPrintf(101, "<CVxvVideoDec::DealReverseData>帧ID不连续，等待关键帧;%d %d\n", int(f->m_dwFrameID),
                  int(m_dwRevLastId));
        m_bRevWaitKey = 1;
    }
    m_dwRevLastId = f->m_dwFrameID;
    if (m_bRevWaitKey) {
        if (!f->m_bKeyFrame || !f->m_dwDataSize) return 0;
        m_bRevWaitKey = 0;
    }
    if (!(m_ptParam->m_byMask & 1) || !f->m_dwDataSize) return 0;
    std::lock_guard<std::mutex> g(m_decodeLock);
    m_pcCodec->SetKeyFrame(f->m_bKeyFrame);
    s32 w = f->m_wVideoWidth ? f->m_wVideoWidth : 1920, h = f->m_wVideoHeight ? f->m_wVideoHeight : 1080;
    if (!m_pcCodec->SetRatio(m_ptParam, &m_ptState->tStatus, w, h, f->m_byMediaType)) return 0;
    u8* pic = nullptr;
    s32 len = 0;
    TFrameHdr tOut = *f;
    TFrameHdr* out = &tOut;
    if (!m_pcCodec->ConvertEx(f, f->m_pData, s32(f->m_dwDataSize), &pic, &len, &out, 0) || !pic) return 1;
    ++m_dwDecoded;
    StoreReversePicture(pic, len, tOut);
    return 1;
}

void CVxvVideoDec::StoreReversePicture(const u8* pic, s32 len, const TFrameHdr& hdr) {
    const u32 w = hdr.m_wVideoWidth, h = hdr.m_wVideoHeight;
    if (!w || !h || len < 0 || uint64_t(len) < uint64_t(w) * h * 3 / 2) return;
    if (m_dwStoreMode == 1) {
        if (m_pcMemStore->SaveYUVToFileEx(pic, u32(len), hdr.m_dwFrameID, hdr.m_dwTimeStamp, hdr.m_bKeyFrame, w, h) ==
            CVxvReverseMemStore::kStoredGroupFull)
            m_bRevWaitKey = 1;
    } else if ((w < 1280 && h < 720) || hdr.m_bKeyFrame) {
        m_pcFileStore->SetSpeed(m_fSpeed);
        m_pcFileStore->SaveToFile2(pic, u32(len), hdr.m_dwFrameID, hdr.m_dwTimeStamp, hdr.m_bKeyFrame, w, h);
    }
}

void CVxvVideoDec::SetReverseTimer(double dbMs) {
    if (!m_dwRevDrawId || dbMs == m_dbRevPeriod) return;
    if (dbMs == 0) dbMs = 40;
    if (CvxvVideoTimer::Instance().Register(m_dwRevDrawId, dbMs)) m_dbRevPeriod = dbMs;
}

void CVxvVideoDec::ReverseDrawThreadProc(CThreadMailbox& mailbox) {
    std::vector<u8> pic(kRevDrawBytes, 0);
    CVxvReverseMemStore::TPicture tPic;
    u32 empty = 0;
    uint32_t msg = 0;
    while (mailbox.Get(&msg)) {
        if (msg != WM_VXV_DECODE_TICK) continue;
        DecPrintf(120, "ReverseDrawThreadProc:%u\n", timeGetTime());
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
            if (m_dwStoreMode == 1 || (w && h)) {
                std::lock_guard<std::mutex> g(m_decodeLock);
                if (m_pcOut->SetFormat(m_ptParam, m_ptState, s32(w), s32(h))) m_pcOut->Draw(pic.data(), s32(len));
            }
            ++m_dwRevDrawn;
        } else if (++empty > 150 && m_bRevEnd) {
            m_bReversePlay = 0;
            m_dwLastQueuedTs = 0;
        }
    }
}
