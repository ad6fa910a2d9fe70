/*
 * Moves the hosted window together with the control, passing width and height as MoveWindow
 * expects.
 */
#include "client/settings/virtual/video_drag_area.h"

void CVideoDragAreaCtrl::SetPos(RECT rc, bool needInvalidate) {
    if (m_hHosted && ::IsWindow(m_hHosted)) {
        ::MoveWindow(m_hHosted, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    }
    CControlUI::SetPos(rc, needInvalidate);
}
