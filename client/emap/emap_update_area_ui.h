// The edit area dialog: a new name for an area. It checks the name and closes with 1 with
// the new name in its record; the tree menu applies it. Cancel gives 2.
#pragma once

#include "client/emap/emap_add_map_ui.h"

class CEMapUpdateAreaUI : public CEMapAreaNameDialog {
public:
    CEMapUpdateAreaUI(CNCDataEMapManagerEx* manager, uint8_t areaId, TEMapDlgEnv env = {});
    const char* GetWindowClassName() const override { return "EMapUpdateArea"; }
    bool Commit() override;

    static constexpr int kWidth = 500, kHeight = 170;

private:
    void OnWindowInit() override;
    void Say(const char* text) { CEMapNameDialog::Say(text, LangStr(41102)); }

    uint8_t m_byAreaId;
};
