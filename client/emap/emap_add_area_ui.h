// The add area dialog: a name for a new top-level area. It checks the name and closes with 1;
// the opener reads the record and creates the area. Cancel gives 2.
#pragma once

#include "client/emap/emap_add_map_ui.h"

class CEMapAddNewAreaUI : public CEMapNameDialog {
public:
    CEMapAddNewAreaUI(CNCDataEMapManagerEx* manager, TEMapDlgEnv env = {});
    const char* GetWindowClassName() const override { return "EMapAddNewArea"; }
    LPCSTR GetSkinFile() override { return "EMapBaseDlg.xml"; }
    void InitWindow() override;
    bool Commit() override;

    const TEMapAddInfo& AddInfo() const { return m_tAddInfo; }

private:
    void OnWindowInit() override { m_bStarted = m_pName != nullptr; }
    void OnNameChanged();
    TEMapAddInfo m_tAddInfo;
    bool m_bStarted = false;
    CEditUI* m_pName = nullptr;
    CButtonUI* m_pOk = nullptr;
};
