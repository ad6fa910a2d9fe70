/*
 * Takes a scheme name from the user and passes it to the owner only after checking it. OnOk copies
 * the edit text into the string behind DesktopSchemeName, compares it with the owner's 64 slots,
 * then calls AddScheme or RenameScheme and closes. An empty name, a full table or a taken name in
 * rename mode is reported and leaves the dialog open.
 */
#include "client/liveview/monitor_wnd_desktop_new_scheme.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr int kSchemeSlots = 64;
constexpr UINT kCloseOk = 1, kCloseCancel = 2;

}  // namespace

std::string& DesktopSchemeName() {
    static std::string name;
    return name;
}

// Replaces the first "%s" only and does not scan the result again: "Delete %s?" with the name
// "a%sb" gives "Delete a%sb?". A text without "%s" comes back unchanged.
std::string LangWithName(const char* text, const std::string& name) {
    std::string out = text;
    const size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, name);
    return out;
}

void CMonitorWndDesktopNewScheme::OnFinalMessage(HWND hWnd) {
    // The owner has to drop its pointer before the object deletes itself below.
    if (m_pOwner) m_pOwner->OnNameDialogGone(m_bNewMode);
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

void CMonitorWndDesktopNewScheme::Notify(TNotifyUI& msg) {
    if (msg.sType == uinotify::kPnWindowinit) {
        OnWindowInit();
        return;
    }
    if (msg.sType != uinotify::kBnClick || !msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (strcasecmp(name, "closebtn") == 0 || strcasecmp(name, "Cancel") == 0)
        CloseWith(kCloseCancel);
    else if (strcasecmp(name, "Ok") == 0)
        OnOk();
}

void CMonitorWndDesktopNewScheme::OnWindowInit() {
    CControlUI* edit = m_PaintManager.FindControl("SchemeName");
    if (!edit) return;
    edit->SetFocus();
    if (!m_bNewMode) edit->SetText(DesktopSchemeName().c_str());
}

void CMonitorWndDesktopNewScheme::OnOk() {
    CControlUI* edit = m_PaintManager.FindControl("SchemeName");
    DesktopSchemeName() = edit ? edit->GetText().GetData() : "";
    const std::string& name = DesktopSchemeName();
    if (!m_pOwner) {
        CloseWith(kCloseOk);
        return;
    }
    if (name.empty()) {
        m_pOwner->ShowInfo(m_hWnd, TextNo(190));
        return;
    }
    int used = 0;
    bool taken = false;
    for (int slot = 1; slot <= kSchemeSlots; slot++) {
        const TSchemeInfo* s = m_pOwner->SchemeSlot(slot);
        // Style 0 marks a free slot, so a name left in it neither counts nor blocks.
        if (!s || s->SchemeStyle == 0) continue;
        used++;
        // Names compare case-sensitively, within the record's field.
        if (strncmp(s->SchemeName, name.c_str(), sizeof s->SchemeName) == 0) taken = true;
    }
    if (m_bNewMode) {
        if (used >= kSchemeSlots) {
            m_pOwner->ShowInfo(m_hWnd, TextNo(188));
            return;
        }
        if (taken) {
            if (m_pOwner->AskYesNo(m_hWnd, LangWithName(LangStr(320), name))) CloseWith(kCloseOk);
            return;
        }
        m_pOwner->AddScheme(name);
        CloseWith(kCloseOk);
        return;
    }
    // The scan covers the scheme being renamed too, so its own unchanged name counts as taken.
    if (taken) {
        m_pOwner->ShowInfo(m_hWnd, TextNo(189));
        return;
    }
    m_pOwner->RenameScheme(name);
    CloseWith(kCloseOk);
}
