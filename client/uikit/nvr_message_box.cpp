#include "client/uikit/nvr_message_box.h"

#include <strings.h>

#include <cstdlib>

#include "client/uikit/show_text_label.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"
#include "client/uikit/lang_str.h"

namespace {

const int kNoNvr = 255;

BOOL CALLBACK EnableChild(HWND child, LPARAM enable) {
    EnableWindow(child, BOOL(enable));
    return TRUE;
}

// Enables or disables a window and every one of its descendants.
void EnableTree(HWND hwnd, bool enable) {
    EnableWindow(hwnd, enable);
    EnumChildWindows(hwnd, EnableChild, enable);
}

// The icon of the flags without the button bits 0x1 and 0x4.
const char* IconOf(UINT flags) {
    switch (flags & ~UINT(0x5)) {
        case 0x30: return "warning_messagebox.png";
        case 0x10: return "error_nvrmessage.png";
        case 0x20: return "question_messagebox.png";
        default: return nullptr;
    }
}

}  // namespace

CNvrMessageBox::CNvrMessageBox(HWND hOwner, BYTE byNvrIndex, const char* text, const char* caption, UINT uFlags)
    : m_hOwner(hOwner),
      m_byNvrIndex(byNvrIndex),
      m_uFlags(uFlags),
      m_strText(text ? text : ""),
      m_strCaption(caption ? caption : "") {}

CControlUI* CNvrMessageBox::CreateControl(const char* pstrClass) {
    if (pstrClass && strcasecmp(pstrClass, "ShowTextLabel") == 0) return new CShowTextLabel;
    return nullptr;
}

SIZE CNvrMessageBox::MeasureText() {
    auto* caption = static_cast<CLabelUI*>(m_PaintManager.FindControl("label_caption"));
    int font = caption ? caption->GetFont() : -1;
    const TFontInfo* info = m_PaintManager.GetFontInfo(font);
    int lines = 0, widest = 0;
    size_t start = 0;
    while (true) {
        size_t end = m_strText.find('\n', start);
        std::string line = m_strText.substr(start, end == std::string::npos ? std::string::npos : end - start);
        ++lines;
        if (!line.empty())
            widest = std::max<int>(widest,
                                   CRenderEngine::GetTextSize(&m_PaintManager, line.c_str(), font, DT_SINGLELINE).cx);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return SIZE{widest + 10, (info ? std::abs(info->iSize) : 0) * lines};
}

void CNvrMessageBox::InitWindow() {
    if (m_byNvrIndex == kNoNvr) {
        SaveProcessWindowStates(m_windowStates);
        for (auto& [hwnd, enabled] : m_windowStates)
            if (hwnd != m_hWnd) EnableTree(hwnd, false);
    } else if (IUikitNvr* nvr = UikitNvr(m_byNvrIndex)) {
        nvr->SetWnd(m_hWnd);
        nvr->SetLinkWnd(m_hWnd);
    }
    auto* caption = static_cast<CLabelUI*>(m_PaintManager.FindControl("label_caption"));
    auto* text = static_cast<CLabelUI*>(m_PaintManager.FindControl("label_text"));
    auto* icon = m_PaintManager.FindControl("label_icon");
    auto* iconColumn = m_PaintManager.FindControl("ver_icon");
    if (iconColumn) iconColumn->SetVisible(false);
    if (caption) caption->SetText(m_strCaption.c_str());
    if (text) {
        text->SetText(m_strText.c_str());
        if (m_bEmphasis) {
            text->SetFont(1);
            if (text->IsShowHtml()) text->SetShowHtml(false);
            text->SetTextColor(0xFFFF0000);
        }
    }
    SIZE sz = MeasureText();
    int w = sz.cx, h = sz.cy;
    if (w > 840) {
        w = 420;
        h = 70;
    } else if (w > 420) {
        w = 420;
    }
    UINT buttons = m_uFlags & 0xF;
    if (buttons == 0) {
        if (CControlUI* row = m_PaintManager.FindControl("HOR_IDOK_ONE")) row->SetVisible(true);
    } else if (buttons == 0x4 || buttons == 0x1) {
        if (CControlUI* row = m_PaintManager.FindControl("HOR_IDOKCANCEL")) row->SetVisible(true);
        if (buttons == 0x1) {
            const char* ok = LangStr(30158);
            const char* cancel = LangStr(30159);
            if (CControlUI* b = m_PaintManager.FindControl("IDOK")) b->SetText(ok ? ok : "");
            if (CControlUI* b = m_PaintManager.FindControl("IDCANCEL")) b->SetText(cancel ? cancel : "");
        }
    }
    const char* iconImage = IconOf(m_uFlags);
    if (iconImage) {
        if (iconColumn) iconColumn->SetVisible(true);
        if (icon) {
            icon->SetVisible(true);
            if (strcmp(icon->GetBkImage(), iconImage) != 0) icon->SetBkImage(iconImage);
        }
        w += 40;
        h = std::max(h, 40);
    }
    h += 125;
    w += 270;
    w = std::max(w, 200);
    h = std::max(h, 130);
    SetWindowPos(m_hWnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (text) {
        text->SetFixedHeight(h - 95);
        text->SetFixedWidth(w - ((m_uFlags & ~UINT(0x5)) == 0x20 ? 65 : 55));
    }
}

void CNvrMessageBox::RestoreProcessWindows() {
    for (auto& [hwnd, enabled] : m_windowStates) {
        if (hwnd == m_hWnd || !IsWindow(hwnd)) continue;
        EnumChildWindows(hwnd, EnableChild, TRUE);
        EnableWindow(hwnd, enabled);
    }
    m_windowStates.clear();
}

LRESULT CNvrMessageBox::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_CLOSE) {
        if (m_byNvrIndex == kNoNvr)
            RestoreProcessWindows();
        else if (IUikitNvr* nvr = UikitNvr(m_byNvrIndex)) {
            nvr->UnSetWnd(m_hWnd);
            nvr->UnSetLinkWnd(m_hWnd);
        }
    } else if (uMsg == WM_NCLIB_DISC_OSP_NTY) {
        if (((wParam >> 16) & 0xFF) == m_byNvrIndex) CloseWith(7);
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CNvrMessageBox::ResponseDefaultKeyEvent(WPARAM wParam) {
    CControlUI* two = m_PaintManager.FindControl("HOR_IDOKCANCEL");
    CControlUI* one = m_PaintManager.FindControl("HOR_IDOK_ONE");
    bool twoButtons = two && two->IsVisible();
    if (wParam == VK_ESCAPE && twoButtons) {
        CloseWith(IDNO);
        return 1;
    }
    if (wParam != VK_RETURN) return CDialogBase::ResponseDefaultKeyEvent(wParam);
    if (!twoButtons && !(one && one->IsVisible())) return 0;
    CloseWith(IDYES);
    return 1;
}

void CNvrMessageBox::Notify(TNotifyUI& msg) {
    if (strcasecmp(msg.sType, uinotify::kBnClick) != 0 || !msg.pSender) return;
    CDuiString name = msg.pSender->GetName();
    int result = 0;
    if (strcasecmp(name, "IDOK") == 0 || strcasecmp(name, "IDOK_ONE") == 0)
        result = 6;
    else if (strcasecmp(name, "IDCANCEL") == 0)
        result = 7;
    if (result) CloseWith(WPARAM(result));
}

int ShowNvrMessageBox(HWND owner, BYTE nvrIndex, const char* text, const char* caption, UINT flags, bool emphasis) {
    auto* box = new CNvrMessageBox(owner, nvrIndex, text, caption, flags);
    box->m_bEmphasis = emphasis;
    if (!box->Create(owner, caption, WS_POPUP | WS_VISIBLE | WS_DLGFRAME, 0, 0, 0, 0, 0)) {
        delete box;
        return 0;
    }
    CenterWindowOnOwner(box, owner);
    int result = int(box->ShowModal());
    delete box;
    return result;
}
