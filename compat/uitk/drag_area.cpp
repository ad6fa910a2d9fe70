/*
 * Lets the user move a label inside its parent. A button press records the start point and a
 * screen rectangle for the cursor, each move shifts the label by the distance from the last point
 * and holds it within the parent, and the release clears the drag and reports the final offset.
 * SetPos serves both layout and dragging, so the owner hears of a move from either source.
 */
#include "compat/uitk/drag_area.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>

#include "compat/uitk/container.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/notify_types.h"

LPVOID CDragAreaUI::GetInterface(const char* name) {
    if (strcasecmp(name, "dragareaui") == 0) return this;
    return CLabelUI::GetInterface(name);
}

// The owner is told after the base class has placed the label. Without an owner or a parent this
// is a plain label placement.
void CDragAreaUI::SetPos(RECT rc, bool needInvalidate) {
    CLabelUI::SetPos(rc, needInvalidate);
    if (!m_pOwner || !m_pParent) return;
    auto* parent = static_cast<IContainerUI*>(m_pParent->GetInterface(DUI_CTR_ICONTAINER));
    int record[3] = {m_pOwner->GetCurrentItem(), 0, 0};
    int n = parent ? parent->GetCount() : 1;
    for (int i = 0; i < n; ++i) m_pOwner->OnAreaMoved(record);
}

bool CDragAreaUI::ConfineCursor(POINT client) {
    // The window layer has no cursor confinement: a cursor that left the rectangle is put
    // back at its nearest point inside, whose move then arrives as the next event.
    HWND hwnd = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
    // An empty rectangle means no drag is confined. The test also guarantees left <= right - 1 and
    // top <= bottom - 1, which std::clamp requires.
    if (!hwnd || IsRectEmpty(&m_rcConfine)) return false;
    POINT screen = client;
    ClientToScreen(hwnd, &screen);
    if (PtInRect(&m_rcConfine, screen)) return false;
    // PtInRect leaves out the right and bottom edges, so the limit is one less: with right at 300,
    // a cursor at 320 goes back to 299.
    SetCursorPos(std::clamp<LONG>(screen.x, m_rcConfine.left, m_rcConfine.right - 1),
                 std::clamp<LONG>(screen.y, m_rcConfine.top, m_rcConfine.bottom - 1));
    return true;
}

void CDragAreaUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__FIRST && event.Type < UIEVENT__LAST) {
        if (m_pParent) m_pParent->DoEvent(event);
        return;
    }
    if (!m_pParent) return;
    RECT parent = m_pParent->GetPos();
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN: {
            // The cursor stays inside the parent (less 5 pixels at the right and bottom, and
            // less the cursor's distance from the area's top-left corner at the left and top).
            POINT tl{parent.left + std::abs(event.ptMouse.x - m_rcItem.left),
                     parent.top + std::abs(event.ptMouse.y - m_rcItem.top)};
            // For a parent from (100,50) to (300,250), an area at (120,60) and a press at
            // (130,65), tl is (110,55) and br is (295,245).
            POINT br{parent.right - 5, parent.bottom - 5};
            HWND hwnd = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
            if (hwnd) {
                ClientToScreen(hwnd, &tl);
                ClientToScreen(hwnd, &br);
            }
            m_rcConfine = RECT{tl.x, tl.y, br.x, br.y};
            m_ptLast = event.ptMouse;
            m_bDragging = true;
            if (m_pManager) m_pManager->SetCapture();
            break;
        }
        case UIEVENT_MOUSEMOVE: {
            // A move that had to be corrected is dropped without touching m_ptLast, so the next
            // move still measures from the last point that was used.
            if (m_bDragging && (event.wKeyState & MK_LBUTTON) && ConfineCursor(event.ptMouse)) break;
            if (!m_bDragging || !(event.wKeyState & MK_LBUTTON) || !PtInRect(&parent, event.ptMouse)) break;
            int dx = event.ptMouse.x - m_ptLast.x, dy = event.ptMouse.y - m_ptLast.y;
            RECT rc = m_rcItem;
            OffsetRect(&rc, dx, dy);
            // Right and bottom are corrected last and win when the label is larger than the
            // parent: a 120 wide label in a parent from 0 to 100 ends at -20 to 100.
            if (rc.left < parent.left) OffsetRect(&rc, parent.left - rc.left, 0);
            if (rc.top < parent.top) OffsetRect(&rc, 0, parent.top - rc.top);
            if (rc.right > parent.right) OffsetRect(&rc, parent.right - rc.right, 0);
            if (rc.bottom > parent.bottom) OffsetRect(&rc, 0, parent.bottom - rc.bottom);
            // This sums the pointer's own steps, before the correction to the parent's edges, and
            // carries on from one drag to the next.
            m_rcMovedBy.left += dx;
            m_rcMovedBy.right += dx;
            m_rcMovedBy.top += dy;
            m_rcMovedBy.bottom += dy;
            // The fixed position keeps the place through the parent's next layout.
            m_cXY = SIZE{rc.left - parent.left, rc.top - parent.top};
            SetPos(rc);
            m_ptLast = event.ptMouse;
            m_pParent->Invalidate();
            break;
        }
        // The release is reported even when nothing moved. The two values are the label's left and
        // top relative to the parent.
        case UIEVENT_BUTTONUP:
            m_bDragging = false;
            m_rcConfine = RECT{0, 0, 0, 0};
            if (m_pManager) {
                m_pManager->ReleaseCapture();
                m_pManager->SendNotify(this, uinotify::kDragareaevent, WPARAM(m_rcItem.left - parent.left),
                                       LPARAM(m_rcItem.top - parent.top));
            }
            break;
        default: break;
    }
}
