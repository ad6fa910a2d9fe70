// The program's message box, created as a pop-up of its parent and run modally.
#include "client/core/nc_global.h"
#include "client/core/nc_monitors.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr DWORD kBoxStyle = 0x96C80000;
// Set while a single-instance rectangle-form box is up (the UI thread alone shows boxes);
// other rectangle-form boxes leave it alone.
bool g_bRectMsgBoxUp = false;
// The box up at the moment that closes when its watched NVR disconnects (at most one).
CNvrMessageBox* g_pAutoCloseMsgBox = nullptr;

// Places the box in the middle of the area; where it sticks out it is aligned to that edge,
// the left and top edges winning when the box is larger than the area.
void CentreIn(HWND box, const RECT& area) {
    RECT r{};
    GetWindowRect(box, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    int x = area.left + (area.right - area.left - w) / 2;
    int y = area.top + (area.bottom - area.top - h) / 2;
    if (x + w > area.right) x = area.right - w;
    if (y + h > area.bottom) y = area.bottom - h;
    if (x < area.left) x = area.left;
    if (y < area.top) y = area.top;
    MoveWindow(box, x, y, w, h, TRUE);
}

// The area a box of this parent is centred in: the main window without a parent in web
// mode; the parent itself when it is a monitor window in web mode; else the display monitor
// nearest the parent. False: the toolkit centres it.
bool AreaFor(const CNcGlobal& global, HWND parent, RECT* area) {
    if (!parent) return global.m_bWebMode && global.m_hMainWnd && GetWindowRect(global.m_hMainWnd, area);
    if (global.m_bWebMode && global.m_fnIsMonitorWnd && global.m_fnIsMonitorWnd(parent))
        return GetWindowRect(parent, area);
    CMonitor monitor;
    CMonitor::FromWindow(parent, &monitor);
    return monitor.GetMonitorRect(area);
}

int RunBox(const CNcGlobal& global, CNvrMessageBox* box, HWND parent, const RECT* centreIn) {
    if (!box->Create(parent, box->m_strCaption.c_str(), kBoxStyle, 0, 0, 0, 0, 0)) {
        delete box;
        return 0;
    }
    RECT area{};
    if (centreIn)
        CentreIn(box->GetHWND(), *centreIn);
    else if (AreaFor(global, parent, &area))
        CentreIn(box->GetHWND(), area);
    else
        CenterWindowOnOwner(box, parent);
    CNvrMessageBox* const held = g_pAutoCloseMsgBox;
    if (box->m_bCloseOnDisc) g_pAutoCloseMsgBox = box;
    const int result = static_cast<int>(box->ShowModal());
    if (g_pAutoCloseMsgBox == box) g_pAutoCloseMsgBox = held;
    box->m_bCloseOnDisc = false;
    box->m_nDiscNvrIndex = 0;
    delete box;
    return result;
}

CNvrMessageBox* MakeBox(HWND parent, uint8_t ins, const std::string& text, const std::string& caption, uint32_t style,
                        bool closeOnDisc, int watchIns, bool emphasis) {
    auto* box = new CNvrMessageBox(parent, ins, text.c_str(), caption.c_str(), style);
    box->m_bEmphasis = emphasis;
    box->m_bCloseOnDisc = closeOnDisc;
    box->m_nDiscNvrIndex = watchIns;
    return box;
}

}  // namespace

int CNcGlobal::NvrMessageBox(HWND parent, uint8_t ins, const std::string& text, const std::string& caption,
                             uint32_t style, bool closeOnDisc, int watchIns, bool emphasis) {
    return RunBox(*this, MakeBox(parent, ins, text, caption, style, closeOnDisc, watchIns, emphasis), parent, nullptr);
}

int CNcGlobal::NvrMessageBox(bool closeOnDisc, HWND parent, const std::string& text, const std::string& caption,
                             uint32_t style, int watchIns, bool emphasis, bool single, int left, int top, int right,
                             int bottom) {
    NcLogInfo("CNcGlobal::NvrMessageBox by Rect Called, Parent = %x, rc.l = %d, rc.t = %d, rc.r = %d, rc.b = %d\n",
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(parent)), left, top, right, bottom);
    if (single && g_bRectMsgBoxUp) return IDCANCEL;
    const RECT r{left, top, right, bottom};
    if (single) g_bRectMsgBoxUp = true;
    const int result =
        RunBox(*this, MakeBox(parent, 255, text, caption, style, closeOnDisc, watchIns, emphasis), parent, &r);
    if (single) g_bRectMsgBoxUp = false;
    return result;
}

void CNcGlobal::CloseAutoCloseMsgBox(uint16_t ins) {
    CNvrMessageBox* box = g_pAutoCloseMsgBox;
    if (!box || !box->m_bCloseOnDisc || box->m_nDiscNvrIndex != int(ins) || !IsWindow(box->GetHWND())) return;
    PostMessage(box->GetHWND(), WM_CLOSE, 7, 0);
}
