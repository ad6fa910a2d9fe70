/*
 * Animates an image control from clock ticks and, separately, paints a still picture with a
 * caption. StartWait records the owner and image, shows the first frame and starts the clock;
 * OnTick then either moves to the next frame or finishes through OnWaitEnd, which hides the image.
 * StopWait merely clears flags, so the image stays up until the next tick. DrawWait relies on the
 * owner that StartWait stored and paints nothing before that.
 */
#include "client/emap/emap_wait_thread.h"

#include <cstdio>

#include "client/uikit/lang_str.h"
#include "compat/uitk/control.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr int kCaptionText = 41134;
constexpr int kCaptionFont = 4;
constexpr DWORD kCaptionColour = 0xFF000000;
// The caption under the picture, relative to the picture's corner.
constexpr int kCaptionLeft = -20, kCaptionRight = 54, kCaptionTop = 35, kCaptionBottom = 53;

const char* EndText(int reason) {
    static constexpr struct {
        int reason;
        const char* text;
    } kTexts[] = {{EMAP_WAIT_MESSAGE, "收到Message消息"},
                  {EMAP_WAIT_CLEARED, "Waiting == FALSE"},
                  {EMAP_WAIT_TIMEOUT, "超时"},
                  {4, "窗口销毁"}};
    for (const auto& t : kTexts)
        if (t.reason == reason) return t.text;
    return "";
}

}  // namespace

// The tick callback captures this object, so the clock is stopped before the members it uses go
// away.
CEMapWaitThread::~CEMapWaitThread() {
    m_bRun = 0;
    m_clock.Stop();
}

std::string CEMapWaitThread::FrameImage(int frame) {
    char name[40];
    std::snprintf(name, sizeof name, "corvanedesk_wait%d.png", frame);
    return name;
}

// Uses whole-pixel halves: for an owner from 0 to 101 the left edge is 50 - 17 = 33 and the right
// edge 67. The owner must be set, as it is not tested here.
RECT CEMapWaitThread::ImageRect() const {
    const RECT o = m_pOwner->GetPos();
    const int left = o.left + (o.right - o.left) / 2 - kImageSize / 2;
    const int top = o.top + (o.bottom - o.top) / 2 - kImageSize / 2;
    return {left, top, left + kImageSize, top + kImageSize};
}

int CEMapWaitThread::StartWait(CControlUI* owner, CControlUI* image) {
    // A second call during a wait ignores its arguments; the first owner and image stay in use.
    if (m_bWaiting) return 1;
    if (!owner) return 0;
    m_pImage = image;
    m_pOwner = owner;
    m_bWaiting = 1;
    m_dwRunMs = 0;
    m_nFrame = 1;
    if (m_pImage) {
        m_pImage->SetFloat(true);
        m_pImage->SetPos(ImageRect());
        if (FrameImage(1) != m_pImage->GetBkImage()) m_pImage->SetBkImage(FrameImage(1).c_str());
        m_pImage->SetTag(1);
        m_pImage->SetVisible(true);
    }
    m_bRun = 1;
    // A stop whose tick has not come yet: the clock goes on for this wait.
    if (m_clock.IsRunning()) {
        NcLogError("WaitThread [%d]等待中...\n", int(m_dwId));
        return 1;
    }
    if (!m_clock.Start(owner->GetManager(), kFrameMs, [this](DWORD ms) { return OnTick(ms); })) {
        m_bRun = 0;
        OnWaitEnd(EMAP_WAIT_STOPPED);
        return 1;
    }
    NcLogInfo("WaitThread [%d]启动\n", int(m_dwId));
    return 1;
}

bool CEMapWaitThread::OnTick(DWORD elapsedMs) {
    m_dwRunMs += elapsedMs;
    int end = -1;
    // The run flag is tested first, so a StopWait, which clears both flags, is reported as stopped
    // and not as cleared. Time is added before the visibility test below, so a hidden pane also
    // reaches the time limit.
    if (!m_bRun)
        end = EMAP_WAIT_STOPPED;
    else if (m_dwRunMs >= kGiveUpMs)
        end = EMAP_WAIT_TIMEOUT;
    else if (!m_bWaiting)
        end = EMAP_WAIT_CLEARED;
    if (end >= 0) {
        OnWaitEnd(end);
        return false;
    }
    // A hidden pane keeps its frame until it shows again.
    if (!m_pOwner->IsVisible() || elapsedMs == 0) return true;
    // Frames run from 1 to 8: 3 gives 4, and 8 gives 8 % 8 + 1 = 1.
    m_nFrame = m_nFrame % kFrames + 1;
    if (m_pImage) {
        m_pImage->SetTag(UINT_PTR(m_nFrame));
        if (FrameImage(m_nFrame) != m_pImage->GetBkImage()) m_pImage->SetBkImage(FrameImage(m_nFrame).c_str());
    }
    return true;
}

void CEMapWaitThread::StopWait() {
    // The next tick sees it and ends the animation.
    m_bWaiting = 0;
    m_bRun = 0;
}

void CEMapWaitThread::OnWaitEnd(int reason) {
    NcLogInfo("WaitThread [%d]结束——%s\n", int(m_dwId), EndText(reason));
    m_bRun = 0;
    m_bWaiting = 0;
    m_nLastEnd = reason;
    if (m_pImage) {
        m_pImage->SetVisible(false);
        m_pImage->SetBkImage("");
    }
}

void CEMapWaitThread::DrawWait(CUiCanvas* dc) {
    if (!m_pOwner || !m_pOwner->GetManager()) return;
    const RECT pic = ImageRect();
    if (!m_sWaitPicture.empty())
        CRenderEngine::DrawImageString(dc, m_pOwner->GetManager(), pic, pic, m_sWaitPicture.c_str());
    // The caption is centred under the picture: its middle is (-20 + 54) / 2 = 17, half of the
    // 34-pixel image, and its top at 35 lies just below the image.
    RECT caption{pic.left + kCaptionLeft, pic.top + kCaptionTop, pic.left + kCaptionRight, pic.top + kCaptionBottom};
    CRenderEngine::DrawText(dc, m_pOwner->GetManager(), caption, LangStr(kCaptionText), kCaptionColour, kCaptionFont,
                            DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}
