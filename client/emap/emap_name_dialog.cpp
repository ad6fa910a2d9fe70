/*
 * Holds what the e-map's name dialogs have in common: finding their controls, cleaning the name as
 * it is typed and refusing one that is empty or too long. InitWindow of the area dialogs finds the
 * controls, and only after that, with m_bStarted set, does OnNameChanged act on typing.
 */
#include "client/emap/emap_name_dialog.h"

#include "client/emap/emap_find_control.h"
#include "client/emap/emap_name_rules.h"
#include "compat/uitk/button.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr UINT kTaskModal = 0x2000;

}  // namespace

CEMapNameDialog::CEMapNameDialog(TNameDialogParts parts, CNCDataEMapManagerEx* manager, TEMapDlgEnv env)
    : CNameDialog(parts), m_pManager(manager), m_env(std::move(env)) {}

// Stops at the first missing control: the entries before it are filled, those after it are left as
// the caller set them.
bool CEMapNameDialog::FindControls(const char* const* names, CControlUI** found, int count) {
    for (int i = 0; i < count; ++i) {
        FindSubControlByNameStr(&m_PaintManager, names[i], nullptr, &found[i]);
        if (!found[i]) {
            NcLogError("%s: the skin lacks %s", GetWindowClassName(), names[i]);
            return false;
        }
    }
    return true;
}

void CEMapNameDialog::CleanName(CEditUI* edit, size_t maxChars) {
    const std::string typed = edit->GetText().GetData();
    const std::string clean = CleanEMapEntryName(typed, maxChars);
    // Unchanged text is not set again, which would move the caret while the user types in the
    // middle of the name. Cleaning a clean name changes nothing, so a repeated run ends here.
    if (clean == typed) return;
    edit->SetText(clean.c_str());
    edit->SetSel(long(clean.size()), long(clean.size()));
}

void CEMapNameDialog::TakeKeys(CEditUI* edit) {
    if (!edit) return;
    edit->SetFocus();
    const long end = long(edit->GetText().GetLength());
    edit->SetSel(end, end);
}

bool CEMapNameDialog::NameFits(CEditUI* edit, size_t maxChars) {
    const std::string name = edit->GetText().GetData();
    if (name.empty()) {
        edit->SetFocus();
        edit->SetSel(0, -1);
        Say(LangStr(41100), LangStr(41102));
        return false;
    }
    // Counted in characters, not bytes: 32 two-byte letters take 64 bytes and still fit a limit of
    // 32.
    if (EMapNameChars(name) > maxChars) {
        Say(LangStr(41101), LangStr(41102));
        return false;
    }
    return true;
}

void CEMapNameDialog::Say(const char* text, const char* caption) {
    if (m_env.message)
        m_env.message(text, caption);
    else
        ShowMessage(text, caption, kTaskModal);
}

CEMapAreaNameDialog::CEMapAreaNameDialog(TNameDialogParts parts, CNCDataEMapManagerEx* manager, TEMapDlgEnv env)
    : CEMapNameDialog(parts, manager, std::move(env)) {
    On(uinotify::kEnTextchanged, parts.edit, [this](TNotifyUI&) { OnNameChanged(); });
    SetDefaultButton(parts.ok);
}

// All five controls must exist, though only the edit and the OK button are kept. The local strings
// own the text that `names` points to, so they must outlive the lookup.
void CEMapAreaNameDialog::InitWindow() {
    const std::string part = GetWindowClassName(), title = part + "_name";
    const char* names[5] = {title.c_str(), m_tParts.edit, m_tParts.ok, m_tParts.cancel, m_tParts.close};
    CControlUI* found[5] = {};
    if (!FindControls(names, found, 5)) return;
    m_pName = dynamic_cast<CEditUI*>(found[1]);
    m_pOk = dynamic_cast<CButtonUI*>(found[2]);
    if (!m_pName || !m_pOk) {
        // Cleared so that a set m_pName always means m_pOk is set too; OnNameChanged tests only
        // the first.
        m_pName = nullptr;
        return;
    }
    // The skin file is shared by several dialogs, so this one shows its own part and title.
    SetShown(part.c_str(), true);
    SetShown(title.c_str(), true);
}

// Changes made before m_bStarted is set, such as filling in a present name, neither clean the text
// nor enable OK.
void CEMapAreaNameDialog::OnNameChanged() {
    if (!m_bStarted || !m_pName) return;
    CleanName(m_pName, EMAP_AREA_NAME_CHARS);
    if (!m_pOk->IsEnabled()) m_pOk->SetEnabled(true);
}
