// The layouts a TV-wall pane is built from in its skin (backgrounds, channel region, tool
// bar and their fillers). They draw only their backgrounds; the mouse and the pointer's
// shape over them belong to the pane, so they hand those events to the ancestor that is the
// pane (or that passes them on to it).
#pragma once

#include "compat/uitk/container.h"

// Whether an event is one the decorations hand up: mouse input and the pointer's shape.
bool IsTvWallPaneForwardedEvent(int type);

template <class Base, int Levels>
class CTVWallPaneDecorUI : public Base {
public:
    UINT GetControlFlags() const override { return UIFLAG_SETCURSOR; }
    void DoEvent(TEventUI& event) override {
        if (!IsTvWallPaneForwardedEvent(event.Type)) return Base::DoEvent(event);
        CControlUI* up = this;
        for (int i = 0; i < Levels && up; ++i) up = up->GetParent();
        if (up) up->DoEvent(event);
    }
};

class CTVWallPaneBk1UI : public CTVWallPaneDecorUI<CVerticalLayoutUI, 1> {
public:
    const char* GetClass() const override { return "TVWallPaneBk1UI"; }
};

class CTVWallPaneBk2UI : public CTVWallPaneDecorUI<CHorizontalLayoutUI, 2> {
public:
    const char* GetClass() const override { return "TVWallPaneBk2UI"; }
};

class CTVWallPaneToolbar : public CTVWallPaneDecorUI<CHorizontalLayoutUI, 2> {
public:
    const char* GetClass() const override { return "TVWallPaneToolbar"; }
};

class CTVWallPaneChnRgnUI : public CTVWallPaneDecorUI<CVerticalLayoutUI, 3> {
public:
    const char* GetClass() const override { return "TVWallPaneChnRgnUI"; }
};

class CTVWallPaneToolBarExtentUI : public CTVWallPaneDecorUI<CHorizontalLayoutUI, 3> {
public:
    const char* GetClass() const override { return "TVWallPaneToolBarExtentUI"; }
};

// The decoration for a skin tag ("TVWallPaneBk1" ...), or null.
CControlUI* CreateTvWallPaneDecor(const char* tag);
