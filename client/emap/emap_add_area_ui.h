// The add area dialog: a name for a new top-level area. It checks the name and closes with 1;
// the opener reads the record and creates the area. Cancel gives 2.
#pragma once

#include "client/emap/emap_add_map_ui.h"

class CEMapAddNewAreaUI : public CEMapAreaNameDialog {
public:
    CEMapAddNewAreaUI(CNCDataEMapManagerEx* manager, TEMapDlgEnv env = {});
    const char* GetWindowClassName() const override { return "EMapAddNewArea"; }
    bool Commit() override;

private:
    void OnWindowInit() override;
};
