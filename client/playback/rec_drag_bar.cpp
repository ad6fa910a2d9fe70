#include "client/playback/rec_drag_bar.h"

#include "compat/uitk/paint_manager.h"

void CRecDragBarUI::DoEvent(TEventUI& e) {
    switch (e.Type) {
        case UIEVENT_BUTTONDOWN:
            m_bDragging = true;
            m_ptLast = e.ptMouse;
            return;
        case UIEVENT_MOUSEMOVE:
            if (!m_bDragging) break;
            DragTo(e.ptMouse.x);
            if (m_pManager) m_pManager->SendNotify(this, m_pszMoved, 0, 0, true);
            return;
        case UIEVENT_BUTTONUP:
            if (!m_bDragging) break;
            DragTo(e.ptMouse.x);
            m_bDragging = false;
            if (m_pManager) m_pManager->SendNotify(this, m_pszDropped, 0, 0, true);
            return;
        case UIEVENT_SCROLLWHEEL: return;
        default: break;
    }
    CButtonUI::DoEvent(e);
}
