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
    // The synopsis selection rectangle of the same pane beside it in the row, which takes
    // the place and the visibility the scale gives it.
    void FollowSummaryRect();

private:
    CPlaybackScaleUI* m_pScale = nullptr;
    bool* m_pReversePlay = nullptr;
};

// The synopsis selection rectangle over a pane's scale (skin element "PlaybackSummaryRect",
// controls "playbackscalesummaryselrect%d", floating in the scale's row): it lies where the
// scale's selection lies and shows while the pane's selection is on, paints a white frame,
// and gives the mouse it takes to the scale, which moves and resizes the selection.
class CPlaybackSummaryRectUI : public CControlUI {
public:
    const char* GetClass() const override { return "PlaybackSummaryRectUI"; }
    UINT GetControlFlags() const override { return UIFLAG_SETCURSOR; }
    LPVOID GetInterface(const char* name) override;
    void SetScaleCtrl(CPlaybackScaleCtrlUI* scale) { m_pScaleCtrl = scale; }
    // The place always comes from the scale, whoever lays the row out.
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;

private:
    CPlaybackScaleCtrlUI* m_pScaleCtrl = nullptr;
};
