// CPlayerPaneUI: the layout control of the main frame over which the media window floats.
// While a picture plays or is paused the media window keeps the picture's shape inside
// the pane; otherwise it fills it. A double click on the pane goes full screen.
#pragma once

#include <functional>

#include "compat/uitk/container.h"

// What the pane needs of the player: the play state and the picture's size.
struct TPaneView {
    int nPlayState = 0;
    int nPicWidth = 0;
    int nPicHeight = 0;
};

// The media window's rectangle in a pane rectangle: inside a one-pixel border, shaped like
// the picture and centred while playing (2) or paused (3), else the whole inside.
RECT PlaceInPane(const RECT& pane, const TPaneView& view);

class CPlayerPaneUI : public CHorizontalLayoutUI {
public:
    const char* GetClass() const override { return "PlayerPaneUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;

    void SetMediaWnd(HWND media) { m_hMedia = media; }
    HWND MediaWnd() const { return m_hMedia; }
    void LayoutMediaWnd();

    std::function<TPaneView()> m_fnView;
    std::function<void()> m_fnDoubleClick;

private:
    void Place(const RECT& rc);
    HWND m_hMedia = nullptr;
};
