// The edit area dialog: a new name for an area. It checks the name and closes with 1 with
// the new name in its record; the tree menu applies it. Cancel gives 2.
#pragma once

#include "client/emap/emap_add_map_ui.h"

class CEMapUpdateAreaUI : public CEMapNameDialog {
public:
    CEMapUpdateAreaUI(CNCDataEMapManagerEx* manager, uint8_t areaId, TEMapDlgEnv env = {});
    const char* GetWindowClassName() const override { return "EMapUpdateArea"; }
    LPCSTR GetSkinFile() override { return "EMapBaseDlg.xml"; }
    void InitWindow() override;
    bool Commit() override;

    const TEMapAddInfo& AddInfo() const { return m_tAddInfo; }

    static constexpr int kWidth = 500, kHeight = 170;

private:
    void OnWindowInit() override;
    void OnNameChanged();
    void Say(const char* text) { CEMapNameDialog::Say(text, LangStr(41102)); }

    uint8_t m_byAreaId;
    TEMapAddInfo m_tAddInfo;
    bool m_bStarted = false;
    CEditUI* m_pName = nullptr;
    CButtonUI* m_pOk = nullptr;
};
