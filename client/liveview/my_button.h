// CMyButtonUI: a button that reports its press and its release separately ("bn_lbutton" with
// wParam 2 on the press, 3 on a release inside), for the press-and-hold buttons of the PTZ
// panel; it clicks like any button as well.
#pragma once

#include "compat/uitk/button.h"

class CMyButtonUI : public CButtonUI {
public:
    const char* GetClass() const override { return "MyButtonUI"; }
    LPVOID GetInterface(const char* name) override;
    void DoEvent(TEventUI& event) override;
};

// Where the float title and float tool bar of a pane stand (client coordinates of the
// monitor window): on attaching, and on a later layout of the same pane.
RECT FloatTitleRect(const RECT& pane, bool attaching);
RECT FloatToolbarRect(const RECT& pane, int clientRight, bool attaching);
