// CBakcupRecScaleUI: the time scale of a backup folder, with the records found in it as
// green segments, ticks and times along its bottom and four zoom levels (a day, four hours,
// an hour, a second a pixel). A click or a drag chooses a time, the wheel zooms, and the
// 12-pixel bar marks the play position. What happens is told by notifications only.
#pragma once

#include <cstdint>
#include <vector>

#include "compat/uitk/button.h"
#include "compat/uitk/container.h"
#include "recplayer/engine/store/rpdata.h"

class CBakcupRecScaleUI : public CContainerUI {
public:
    static constexpr int kMargin = 30;
    CBakcupRecScaleUI();
    const char* GetClass() const override { return "BackupRecScaleUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;
    void DoEvent(TEventUI& event) override;

    // The records drawn as segments (the play context's search results).
    void SetRecords(const std::vector<TRPDRecordInfo>* records) { m_pRecords = records; }
    void SetViewStart(uint32_t time);
    uint32_t ViewStart() const { return m_dwViewStart; }
    int Level() const { return m_nLevel; }
    void SetLevel(int level);
    void ResetPaintCache() { Invalidate(); }
    // The time under the bar's centre (0 without a bar), and the bar moved to a time.
    uint32_t GetProgressTime() const;
    void SetProgressTime(uint32_t time);
    // Where a time lies and what time a point stands for.
    int XOfTime(uint32_t time) const;
    uint32_t TimeOfX(int x) const;
    uint32_t Span() const;

private:
    CControlUI* Bar() const;
    bool BarDragging() const;
    int Width() const { return int(m_rcItem.right - m_rcItem.left) - kMargin; }
    bool Inside(POINT pt) const;
    void MoveBarTo(int left);
    void Zoom(POINT pt, int step);
    void Send(const char* type, WPARAM wParam = 0, LPARAM lParam = 0);

    int m_nLevel = 2;
    uint32_t m_dwViewStart = 0;
    bool m_bDragging = false;
    POINT m_ptLast{}, m_ptPress{};
    const std::vector<TRPDRecordInfo>* m_pRecords = nullptr;
};

namespace localplayer {

// The bar of the backup scale: dragged within the scale's area, it tells each step and
// the release.
class CPlaybackProgressBarUI : public CButtonUI {
public:
    static constexpr int kHalfWidth = 6;
    const char* GetClass() const override { return "PlaybackProgressBarUI"; }
    LPVOID GetInterface(const char* name) override;
    void DoEvent(TEventUI& event) override;
    bool IsDragging() const { return m_bDragging; }

private:
    void DragStep(POINT pt);
    bool m_bDragging = false;
    POINT m_ptLast{};
};

}  // namespace localplayer
