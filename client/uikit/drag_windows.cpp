/*
 * Moves small boxes inside their parent window, paints the picture that floats along with a drag,
 * and wraps the system's open and save dialogs. A box is moved by the mouse through BeginDrag,
 * DragMove and EndDrag, or by one pixel per arrow key. Both ways store the step in m_nStepX and
 * m_nStepY, test it with LimitInside and let MoveBy apply it, and the parent is told by messages.
 */
#include "client/uikit/drag_windows.h"

#include <cstdio>
#include <cstring>

#include "client/uikit/wait_windows.h"
#include "compat/uitk/notify_types.h"

int g_nActiveBoxId = 0;

void CFloatWndBkCtrlUI::PaintBkImage(CUiCanvas* dc) {
    CHorizontalLayoutUI::PaintBkImage(dc);
    if (!m_hDragImage || !dc) return;
    // The part of the drag picture as large as the control, opaque, at its origin.
    const TImageInfo& img = *m_hDragImage;
    // Stops at the smaller of picture and control. Pixels lie row by row: in a picture 100 wide, x
    // 5 and y 2 is pixel 205.
    for (int y = 0; y < img.nY && y < m_rcItem.bottom - m_rcItem.top; ++y)
        for (int x = 0; x < img.nX && x < m_rcItem.right - m_rcItem.left; ++x)
            UiFillRect(dc, RECT{m_rcItem.left + x, m_rcItem.top + y, m_rcItem.left + x + 1, m_rcItem.top + y + 1},
                       img.pixels[size_t(y * img.nX + x)] | 0xFF000000);
}

void CWndFloatDraggingUI::Notify(TNotifyUI& msg) {
    if (msg.sType == uinotify::kPnWindowinit) MakeWindowTranslucent(m_hWnd, 100);
}

CControlUI* CWndFloatDraggingUI::CreateControl(const char* pstrClass) {
    // The control gets the pointer, not a copy, so the image must live as long as the window
    // paints.
    if (pstrClass && strcmp(pstrClass, "FloatWndBkCtrl") == 0) return new CFloatWndBkCtrlUI(m_hDragImage);
    return nullptr;
}

RECT CWindowAutomaticCloser::BoxInParent() const {
    RECT r{};
    GetWindowRect(m_hWnd, &r);
    HWND parent = GetParent(m_hWnd);
    // The window rectangle is in screen coordinates; its two corners are mapped as two points into
    // the parent's client area, where SetWindowPos expects a child's position.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A step is allowed only while m_ptLimit stays within the moved box, adjusted by the margins.
// PtInRect leaves out the right and bottom edges: with no margins, a box from 10 to 60 moved by 3
// covers 13 to 62.
bool CWindowAutomaticCloser::LimitInside(RECT r, int dx, int dy) const {
    OffsetRect(&r, dx, dy);
    RECT t{r.left + m_rcMargin.left, r.top + m_rcMargin.top, r.right + m_rcMargin.right, r.bottom + m_rcMargin.bottom};
    return PtInRect(&t, m_ptLimit) != FALSE;
}

void CWindowAutomaticCloser::MoveBy() {
    RECT r = BoxInParent();
    int x = r.left + m_nStepX, y = r.top + m_nStepY;
    int w = r.right - r.left, h = r.bottom - r.top;
    if (m_ptLimit.x || m_ptLimit.y) {
        // The left edge may not pass to the right of the limit: with the limit at 50, a new x of
        // 53 becomes 50. The next line does the same for the top.
        if (m_ptLimit.x < x && m_ptLimit.x < x + w) x = m_ptLimit.x;
        if (m_ptLimit.y < y && m_ptLimit.y < y + h) y = m_ptLimit.y;
    }
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CWindowAutomaticCloser::BeginDrag(POINT press) {
    HWND parent = GetParent(m_hWnd);
    // Set before the messages and repaints below, so that their handlers already see the new
    // active box.
    g_nActiveBoxId = m_nBoxId;
    ::PostMessageA(GetParent(parent), WM_BOX_SELECTED, WPARAM(m_nBoxId), 0);
    InvalidateRect(parent, nullptr, TRUE);
    InvalidateRect(m_hWnd, nullptr, TRUE);
    ::SendMessageA(parent, WM_BOX_PRESSED, 0, 0);
    m_nStepX = m_nStepY = 0;
    // The starting point for the differences in DragMove, in screen coordinates, so the box's own
    // movement does not distort them.
    GetCursorPos(&m_ptLastCursor);
    SetCapture(m_hWnd);
    SetActiveWindow(m_hWnd);
    ::SetFocus(m_hWnd);
    SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_ptPress = press;
}

void CWindowAutomaticCloser::DragMove() {
    // A limit of 0,0 means none was set, and the box then cannot be dragged.
    if (!m_ptLimit.x && !m_ptLimit.y) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    int dx = cursor.x - m_ptLastCursor.x, dy = cursor.y - m_ptLastCursor.y;
    if (LimitInside(BoxInParent(), dx, dy)) {
        m_nStepX = dx;
        m_nStepY = dy;
        m_ptLastCursor = cursor;
        MoveBy();
    } else {
        // Puts the cursor back where the last accepted step left it, so that the next difference
        // is counted from there and the cursor does not run away from the box.
        SetCursorPos(m_ptLastCursor.x, m_ptLastCursor.y);
    }
}

void CWindowAutomaticCloser::EndDrag() {
    ReleaseCapture();
    m_rcBox = BoxInParent();
    ::SendMessageA(GetParent(m_hWnd), WM_BOX_MOVED, reinterpret_cast<WPARAM>(this), 0);
}

LRESULT CWindowAutomaticCloser::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_KEYDOWN: {
            int dx = 0, dy = 0;
            if (wParam == VK_LEFT)
                dx = -1;
            else if (wParam == VK_UP)
                dy = -1;
            else if (wParam == VK_RIGHT)
                dx = 1;
            else if (wParam == VK_DOWN)
                dy = 1;
            m_nStepX = dx;
            m_nStepY = dy;
            if (m_ptLimit.x || m_ptLimit.y) {
                RECT r = BoxInParent();
                if (LimitInside(r, dx, dy)) {
                    OffsetRect(&r, dx, dy);
                    // The parent is sent the box with its new rectangle before the window itself
                    // moves; MoveBy then reads the old position and adds the step.
                    m_rcBox = r;
                    ::SendMessageA(GetParent(m_hWnd), WM_BOX_MOVED, reinterpret_cast<WPARAM>(this), 0);
                    MoveBy();
                }
            }
            return 1;
        }
        case WM_LBUTTONDOWN: BeginDrag(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}); break;
        case WM_MOUSEMOVE:
            // Compares for equality, so the box does not follow while Shift, Ctrl or another
            // button is also down.
            if (wParam == MK_LBUTTON) DragMove();
            break;
        case WM_LBUTTONUP: EndDrag(); break;
        default: break;
    }
    return CWndBase::HandleMessage(uMsg, wParam, lParam);
}

CFileDialogST::CFileDialogST(bool open, const char* defExt, const char* fileName, DWORD flags, const char* filter,
                             HWND owner)
    : m_bOpen(open ? 1 : 0) {
    if (fileName) snprintf(m_szFile, sizeof m_szFile, "%s", fileName);
    // The extension, and the filter below, are kept as pointers and must stay valid until DoModal
    // returns.
    m_ofn.lpstrDefExt = defExt;
    m_ofn.nMaxFile = sizeof m_szFile;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    // The system dialog reads the proposed name from this buffer and writes the chosen path into
    // it, which GetPathName then returns.
    m_ofn.lpstrFile = m_szFile;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.Flags = flags | OFN_EXPLORER;
    m_ofn.lpstrFilter = filter;
    m_ofn.hwndOwner = owner;
}

int CFileDialogST::DoModal() {
    m_ofn.lStructSize = sizeof m_ofn;
    BOOL ok = m_bOpen ? GetOpenFileNameA(&m_ofn) : GetSaveFileNameA(&m_ofn);
    return ok ? 1 : 2;
}
