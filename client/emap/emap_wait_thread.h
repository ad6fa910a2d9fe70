// The busy picture over a map pane while its picture loads: eight images in turn, one every
// 100 ms, centred on the pane, paused while the pane is hidden and given up after five
// minutes; and a painter of a still wait picture with its caption. The clock's thread only
// keeps time; the images change on the UI thread.
#pragma once

#include <cstdint>
#include <string>

#include "client/emap/emap_frame_thread.h"

class CControlUI;
class CUiCanvas;

// Why an animation ended.
enum EEMapWaitEnd { EMAP_WAIT_STOPPED = 0, EMAP_WAIT_MESSAGE = 1, EMAP_WAIT_CLEARED = 2, EMAP_WAIT_TIMEOUT = 3 };

class CEMapWaitThread {
public:
    static constexpr int kImageSize = 34, kFrames = 8;
    static constexpr DWORD kFrameMs = 100, kGiveUpMs = 300000;

    explicit CEMapWaitThread(uint32_t id = 0) : m_dwId(id) {}
    virtual ~CEMapWaitThread();
    CEMapWaitThread(const CEMapWaitThread&) = delete;
    CEMapWaitThread& operator=(const CEMapWaitThread&) = delete;

    // 1 started (or already waiting), 0 without an owner.
    int StartWait(CControlUI* owner, CControlUI* image);
    void StopWait();
    // The wait picture (an image of the skin) and its caption, centred on the owner.
    void DrawWait(CUiCanvas* dc);
    void SetWaitPicture(const std::string& image) { m_sWaitPicture = image; }

    bool IsWaiting() const { return m_bWaiting != 0; }
    int Frame() const { return m_nFrame; }
    int LastEnd() const { return m_nLastEnd; }
    static std::string FrameImage(int frame);

protected:
    virtual void OnWaitEnd(int reason);

private:
    bool OnTick(DWORD elapsedMs);
    RECT ImageRect() const;

    uint32_t m_dwId;
    CEMapFrameClock m_clock;
    uint32_t m_bRun = 0, m_bWaiting = 0;
    CControlUI* m_pOwner = nullptr;
    CControlUI* m_pImage = nullptr;
    DWORD m_dwRunMs = 0;
    int m_nFrame = 0;
    int m_nLastEnd = -1;
    std::string m_sWaitPicture;
};
