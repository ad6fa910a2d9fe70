// The draggable bar of a time scale: a 12-pixel button that floats in the scale, is dragged
// along it within the scale's axis and reports each step and the release, with the number
// of the pane or task that owns it.
#pragma once

#include "compat/uitk/button.h"

class CPlaybackProgressBarUI : public CButtonUI {
public:
    static constexpr int kHalfWidth = 6;
    // The axis of the scale (the bar's parent) starts this far from its left edge.
    static constexpr int kAxisLeft = 74;

    const char* GetClass() const override { return "PlaybackProgressBarUI"; }
    LPVOID GetInterface(const char* name) override;
    void DoEvent(TEventUI& event) override;

    int GetBarX() const { return m_rcItem.left + kHalfWidth; }
    void SetCentreX(int x);
    void SetOwnerPane(int pane) { m_nPane = pane; }
    int OwnerPane() const { return m_nPane; }
    bool IsDragging() const { return m_nDragging != 0; }

private:
    // Moves the bar by the mouse's step, stopping at the ends of the scale.
    void DragStep(int x);
    void Report(const char* notification);

    int m_nDragging = 0;
    POINT m_ptLast{};
    int m_nPane = 0;
};
