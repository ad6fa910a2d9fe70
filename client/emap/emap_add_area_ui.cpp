#include "client/emap/emap_add_area_ui.h"

#include "client/emap/emap_find_control.h"
#include "client/emap/emap_name_rules.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/uitk/button.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr UINT kTaskModal = 0x2000;

}  // namespace

CEMapAddNewAreaUI::CEMapAddNewAreaUI(CNCDataEMapManagerEx* manager, TEMapDlgEnv env)
    : CNameDialog({"emap_add_area_name", "emap_add_area_ok", "emap_add_area_cancel", "closebtn"}),
      m_pManager(manager),
      m_env(std::move(env)) {
    On(uinotify::kEnTextchanged, "emap_add_area_name", [this](TNotifyUI&) { OnNameChanged(); });
}

void CEMapAddNewAreaUI::InitWindow() {
    const char* names[5] = {"EMapAddNewArea_name", "emap_add_area_name", "emap_add_area_ok", "emap_add_area_cancel",
                            "closebtn"};
    CControlUI* found[5] = {};
    for (int i = 0; i < 5; ++i) {
        FindSubControlByNameStr(&m_PaintManager, names[i], nullptr, &found[i]);
        if (!found[i]) {
            NcLogError("CEMapAddNewAreaUI: the skin lacks %s", names[i]);
            return;
        }
    }
    m_pName = dynamic_cast<CEditUI*>(found[1]);
    m_pOk = dynamic_cast<CButtonUI*>(found[2]);
    if (!m_pName || !m_pOk) {
        m_pName = nullptr;
        return;
    }
    SetShown("EMapAddNewArea", true);
    SetShown("EMapAddNewArea_name", true);
}

void CEMapAddNewAreaUI::OnNameChanged() {
    if (!m_pName) return;
    const std::string typed = m_pName->GetText().GetData();
    const std::string clean = CleanEMapEntryName(typed, EMAP_AREA_NAME_CHARS);
    if (clean != typed) {
        m_pName->SetText(clean.c_str());
        m_pName->SetSel(long(clean.size()), long(clean.size()));
    }
    if (!m_pOk->IsEnabled()) m_pOk->SetEnabled(true);
}

void CEMapAddNewAreaUI::Say(const char* text, const char* caption) {
    if (m_env.message)
        m_env.message(text, caption);
    else
        ShowMessage(text, caption, kTaskModal);
}

bool CEMapAddNewAreaUI::Commit() {
    if (!m_bStarted || !m_pManager) return false;
    const std::string name = m_pName->GetText().GetData();
    if (name.empty()) {
        m_pName->SetFocus();
        Say(LangStr(41100), LangStr(41102));
        return false;
    }
    if (EMapNameChars(name) > EMAP_AREA_NAME_CHARS) {
        Say(LangStr(41101), LangStr(41102));
        return false;
    }
    m_tAddInfo = TEMapAddInfo{};
    m_tAddInfo.Type = EMAP_TYPE_AREA;
    CopyEMapText(m_tAddInfo.szName, name.c_str());
    if (m_pManager->MapNameExists(0, name.c_str())) {
        Say(LangStr(41105), LangStr(41106));
        return false;
    }
    return true;
}
