/*
 * Adds separate press and release notifications to a button's ordinary behaviour, and works out
 * where a pane's float title and tool bar stand. The extra notifications go out before the base
 * class handles the same event, and a button with its mouse disabled sends neither.
 */
#include "client/liveview/my_button.h"

#include <cstring>

#include "compat/uitk/paint_manager.h"
#include "client/uikit/client_notify.h"

namespace {

constexpr int kToolbarMinWidth = 438;

}  // namespace

LPVOID CMyButtonUI::GetInterface(const char* name) {
    if (name && strcmp(name, "MyButton") == 0) return this;
    return CButtonUI::GetInterface(name);
}

void CMyButtonUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__FIRST && event.Type < UIEVENT__LAST && event.Type != UIEVENT_TIMER) {
        CButtonUI::DoEvent(event);
        return;
    }
    const bool inside = PtInRect(&m_rcItem, event.ptMouse);
    if ((event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_DBLCLICK) && inside && IsEnabled()) {
        if (m_pManager) m_pManager->SendNotify(this, uinotify::kBnLbutton, 2, 0);
    } else if (event.Type == UIEVENT_BUTTONUP && (GetButtonState() & UISTATE_CAPTURED) && inside) {
        if (m_pManager) m_pManager->SendNotify(this, uinotify::kBnLbutton, 3, 0);
    }
    // The base class comes last because the release test above needs the captured state as the
    // press left it, before the base class deals with the button-up.
    CButtonUI::DoEvent(event);
}

RECT FloatTitleRect(const RECT& pane, bool attaching) {
    return RECT{pane.left + 1, pane.top + 1, pane.right - 1, pane.top + 1 + (attaching ? 28 : 24)};
}

RECT FloatToolbarRect(const RECT& pane, int clientRight, bool attaching) {
    int left = pane.left, width = pane.right - pane.left;
    if (attaching && width < kToolbarMinWidth) {
        width = kToolbarMinWidth;
        // A narrow pane gets the minimum width centred on it. For a pane from 1000 to 1300, left
        // is 1150 - 219 = 931 and the bar would end at 1369; with a client edge of 1320 that is
        // too far, so the bar is aligned to the pane's right edge and starts at 862.
        left = pane.left + (pane.right - pane.left) / 2 - kToolbarMinWidth / 2;
        if (left + width > clientRight) left = pane.right - kToolbarMinWidth;
    }
    return RECT{left + 1, pane.bottom - 31, left + 1 + width - 2, pane.bottom - 31 + 30};
}
