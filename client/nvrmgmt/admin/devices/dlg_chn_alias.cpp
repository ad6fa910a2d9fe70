/*
 * Lets the user type a new name for a camera channel and sends it to the NVR. InitWindow fills the
 * edits and registers the window with the manager dispatcher, and the destructor takes the
 * registration back. Text changes go through CleanNewAlias, while OnOK checks the name, sends it
 * and closes. The manager is fetched anew at each use, since it may be gone by then.
 */
#include "client/nvrmgmt/admin/devices/dlg_chn_alias.h"

#include <cstring>

#include "client/nvrmgmt/admin/manager_wnd.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/name_marks.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr int kTextEmptyName = 10561;
constexpr int kTextBadFirstChar = 10562;
constexpr int kCaptionWarning = 10732;
constexpr BYTE kAllNvrs = 255;
constexpr UINT kNameMax = 32;
// The device number of a camera: its id, device type 2; the channel word: valid, index.
constexpr uint32_t kDevTypeCamera = 2;
// Both words carry their second value from bit 8 up: device 7 gives 7 + 2 * 256 = 519, and channel
// index 3 gives 1 + 3 * 256 = 769.
constexpr uint32_t kChannelValid = 1;

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

bool Is(TNotifyUI& msg, const char* type) { return std::strcmp(msg.sType.GetData(), type) == 0; }

}  // namespace

CTextNo CheckNewAlias(const std::string& name) {
    if (name.empty()) return TextNo(kTextEmptyName);
    // The empty name has already returned, so a first character exists.
    if (name[0] == '+' || name[0] == '-' || name[0] == '.') return TextNo(kTextBadFirstChar);
    return CTextNo();
}

std::string StripRefusedAliasChars(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The second byte of a pair can equal an ASCII character, so both bytes are kept or
        // dropped together. A lead byte at the very end has no partner and is tested as a single
        // byte.
        if (IsLeadByte(c) && i + 1 < text.size()) {
            if (!IsNameRefusedMark(&text[i])) out.append(text, i, 2);
            ++i;
        } else if (!std::strchr(kNameRefusedAscii, c) || c == 0) {
            // strchr also finds the terminator of its string, so a zero byte needs its own test to
            // be kept.
            out += char(c);
        }
    }
    return out;
}

CDlgChnAlias::~CDlgChnAlias() { SetManagerWnd(m_manager ? m_manager() : nullptr, m_hWnd, false, &m_hRegistered); }

void CDlgChnAlias::InitWindow() {
    if (CControlUI* org = m_PaintManager.FindControl("Edit_OrgAlias")) org->SetText(m_strOrgAlias.c_str());
    if (auto* edit = dynamic_cast<CEditUI*>(m_PaintManager.FindControl("Edit_NewAlias"))) {
        edit->SetAttribute("charfilter", "true");
        // The characters set below are those to refuse, not those to accept.
        edit->m_bFilterAllow = false;
        edit->SetFilterChars(NameRefusedChars().c_str());
        edit->SetMaxChar(kNameMax);
    }
    // The manager dispatcher tells the window when its NVR goes.
    SetManagerWnd(m_manager ? m_manager() : nullptr, m_hWnd, true, &m_hRegistered);
}

void CDlgChnAlias::Notify(TNotifyUI& msg) {
    // A message without a sender gets an empty name, which matches no control.
    const std::string name = msg.pSender ? msg.pSender->GetName().GetData() : "";
    if (Is(msg, uinotify::kBnClick)) {
        if (name == "IDOK") {
            OnOK();
        } else if (name == "IDCANCEL" || name == "closebtn") {
            CloseWith(0);
        }
    } else if (Is(msg, uinotify::kEnTextchanged) && name == "Edit_NewAlias") {
        CleanNewAlias();
    } else if (Is(msg, uinotify::kPnWindowinit)) {
        TakeKeys();
    }
}

// The new name takes the keys when the dialog shows, the caret after its text: a name typed
// at once goes there.
void CDlgChnAlias::TakeKeys() {
    auto* edit = dynamic_cast<CEditUI*>(m_PaintManager.FindControl("Edit_NewAlias"));
    if (!edit) return;
    edit->SetFocus();
    const long end = long(edit->GetText().GetLength());
    edit->SetSel(end, end);
}

LRESULT CDlgChnAlias::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The lost NVR's number is in bits 16 to 23 of wParam, so 0x50000 means NVR 5. Other NVRs
    // leave the dialog open, and the base class gets the message either way.
    if (uMsg == WM_NCLIB_DISC_OSP_NTY && uint8_t(wParam >> 16) == m_byInsId) CloseWith(0);
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

bool CDlgChnAlias::OnOK() {
    CControlUI* edit = m_PaintManager.FindControl("Edit_NewAlias");
    const std::string typed = edit ? edit->GetText().GetData() : "";
    // A refused name leaves the dialog open so that it can be corrected.
    if (const CTextNo refusal = CheckNewAlias(typed)) {
        ShowNvrMessageBox(m_hWnd, kAllNvrs, LangStrOf(refusal), LangStr(kCaptionWarning), MB_TASKMODAL);
        return false;
    }
    // strncpy adds no terminator when the name has 32 bytes or more; the extra zeroed byte
    // supplies it.
    char name[kNameMax + 1] = {};
    std::strncpy(name, typed.c_str(), kNameMax);
    IManagerDisp* manager = m_manager ? m_manager() : nullptr;
    // Without a manager or its dispatcher nothing is sent, yet the dialog still closes.
    if (IPUDisp* pu = manager ? manager->GetPUDisp() : nullptr)
        pu->RenameChnAlias(m_byDevId | kDevTypeCamera << 8, kChannelValid | uint32_t(m_byChnIdx) << 8, name,
                           uint32_t(std::strlen(name)));
    CloseWith(0);
    return true;
}

void CDlgChnAlias::CleanNewAlias() {
    auto* edit = dynamic_cast<CEditUI*>(m_PaintManager.FindControl("Edit_NewAlias"));
    if (!edit) return;
    const std::string text = edit->GetText().GetData();
    // Text without a blank is left alone, which keeps the caret in place during normal typing. It
    // also ends a repeated call caused by SetText, as the cleaned text holds no blank.
    if (text.find(' ') == std::string::npos) return;
    const std::string cleaned = StripRefusedAliasChars(text);
    edit->SetText(cleaned.c_str());  // the caret goes to the end
}
