/*
 * A draggable marker on its parent's time scale: a press records the pointer, each move shifts the
 * marker within the scale and reports it, and the release makes a last shift and reports the end.
 */
#include "client/playback/playback_progress_bar.h"

#include <cstring>

#include "client/uikit/client_notify.h"
#include "compat/uitk/paint_manager.h"

LPVOID CPlaybackProgressBarUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "PlaybackProgressBar") == 0) return this;
    return CButtonUI::GetInterface(name);
}

void CPlaybackProgressBarUI::SetCentreX(int x) {
    // Keeps the top and bottom, so only the horizontal place and width are set.
    SetPos(RECT{x - kHalfWidth, m_rcItem.top, x + kHalfWidth, m_rcItem.bottom});
}

void CPlaybackProgressBarUI::DragStep(int x) {
    const int dx = x - m_ptLast.x;
    RECT r = m_rcItem;
    const RECT scale = GetParent() ? GetParent()->GetPos() : r;
    bool stopped = false;
    int moved = dx;
    // The right edge may pass the scale's by kHalfWidth, which lets a marker of twice that width
    // centre on the scale's end.
    if (dx > 0 && r.right + dx > scale.right + kHalfWidth) {
        moved = scale.right + kHalfWidth - r.right;
        stopped = true;
    } else if (dx < 0 && r.left + dx < scale.left + kAxisLeft) {
        moved = scale.left + kAxisLeft - r.left;
        stopped = true;
    }
    r.left += moved;
    r.right += moved;
    // At a stop only the distance really moved is added: from 100 to 130 with 10 left gives 110,
    // so the marker stays until the pointer comes back past 110.
    m_ptLast.x = stopped ? m_ptLast.x + moved : x;
    SetPos(r);
}

void CPlaybackProgressBarUI::Report(const char* notification) {
    if (m_pManager) m_pManager->SendNotify(this, notification, WPARAM(m_nPane), 0, true);
}

void CPlaybackProgressBarUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
            if (!IsEnabled()) break;
            m_nDragging = 1;
            m_ptLast = event.ptMouse;
            return;
        case UIEVENT_MOUSEMOVE:
            if (!m_nDragging) break;
            DragStep(event.ptMouse.x);
            Report(uinotify::kRecscaleProgressbarmove);
            return;
        case UIEVENT_BUTTONUP:
            if (!m_nDragging) break;
            DragStep(event.ptMouse.x);
            // Cleared before the report, so its handlers run with the drag already over.
            m_nDragging = 0;
            Report(uinotify::kRecscaleProgressbarchanged);
            return;
        case UIEVENT_SCROLLWHEEL: return;
        default: break;
    }
    CButtonUI::DoEvent(event);
}
