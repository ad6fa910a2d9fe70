// The program's message box, created as a pop-up of its parent and run modally.
#include "client/core/nc_global.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/win32/win32_window.h"

namespace {

constexpr DWORD kBoxStyle = 0x96C80000;
// Rectangle-form boxes up at the moment (the UI thread alone shows boxes).
int g_nSingleBoxes = 0;

int RunBox(CNvrMessageBox* box, HWND parent, const RECT* centreIn) {
    if (!box->Create(parent, box->m_strCaption.c_str(), kBoxStyle, 0, 0, 0, 0, 0)) {
        delete box;
        return 0;
    }
    if (centreIn) {
        RECT r{};
        GetWindowRect(box->GetHWND(), &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        MoveWindow(box->GetHWND(), centreIn->left + (centreIn->right - centreIn->left - w) / 2,
                   centreIn->top + (centreIn->bottom - centreIn->top - h) / 2, w, h, TRUE);
    } else {
        CenterWindowOnOwner(box, parent);
    }
    const int result = static_cast<int>(box->ShowModal());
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
    return RunBox(MakeBox(parent, ins, text, caption, style, closeOnDisc, watchIns, emphasis), parent, nullptr);
}

int CNcGlobal::NvrMessageBox(bool closeOnDisc, HWND parent, const std::string& text, const std::string& caption,
                             uint32_t style, int watchIns, bool emphasis, bool single, int left, int top, int right,
                             int bottom) {
    if (single && g_nSingleBoxes > 0) return IDCANCEL;
    const RECT r{left, top, right, bottom};
    ++g_nSingleBoxes;
    const int result = RunBox(MakeBox(parent, 255, text, caption, style, closeOnDisc, watchIns, emphasis), parent, &r);
    --g_nSingleBoxes;
    return result;
}
