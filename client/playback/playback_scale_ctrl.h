// The time scale of a pane as a control of the playback page (skin element "PlaybackScale",
// controls "scale%d"): it lays the pane's scale out in its rectangle, paints the labels, the
// records and the cursor line, and passes the mouse to the scale. The scale itself belongs
// to the tab, so the tab's start and progress read the same cursor the operator sees.
#pragma once

#include "client/playback/playback_scale.h"
#include "compat/uitk/uitk.h"

class CPlaybackScaleCtrlUI : public CControlUI {
public:
    const char* GetClass() const override { return "PlaybackScaleUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetScale(CPlaybackScaleUI* scale, bool* reversePlay = nullptr);
    CPlaybackScaleUI* Scale() const { return m_pScale; }
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;
    // Repaints the scale; its synopsis task button follows the cursor's place.
    void Redraw();

private:
    CPlaybackScaleUI* m_pScale = nullptr;
    bool* m_pReversePlay = nullptr;
};
