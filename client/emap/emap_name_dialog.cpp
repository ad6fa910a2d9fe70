#include "client/emap/emap_name_dialog.h"

#include "client/emap/emap_find_control.h"
#include "client/emap/emap_name_rules.h"
#include "compat/uitk/edit.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr UINT kTaskModal = 0x2000;

}  // namespace

CEMapNameDialog::CEMapNameDialog(TNameDialogParts parts, CNCDataEMapManagerEx* manager, TEMapDlgEnv env)
    : CNameDialog(parts), m_pManager(manager), m_env(std::move(env)) {}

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
    if (clean == typed) return;
    edit->SetText(clean.c_str());
    edit->SetSel(long(clean.size()), long(clean.size()));
}

bool CEMapNameDialog::NameFits(CEditUI* edit, size_t maxChars) {
    const std::string name = edit->GetText().GetData();
    if (name.empty()) {
        edit->SetFocus();
        edit->SetSel(0, -1);
        Say(LangStr(41100), LangStr(41102));
        return false;
    }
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
