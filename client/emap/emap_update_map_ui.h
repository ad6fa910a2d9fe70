// The edit map dialog: a new name and, when one is chosen, a new picture for a picture map.
// It checks the input and closes with 1 with its record; the tree menu applies it. Cancel
// gives 2.
#pragma once

#include <string>

#include "client/emap/emap_add_map_ui.h"

class CEMapUpdateMapUI : public CEMapNameDialog {
public:
    CEMapUpdateMapUI(CNCDataEMapManagerEx* manager, uint8_t mapId, TEMapDlgEnv env = {});
    const char* GetWindowClassName() const override { return "EMapAddMap"; }
    LPCSTR GetSkinFile() override { return "EMapBaseDlg.xml"; }
    void InitWindow() override;
    bool Commit() override;

    const TEMapAddInfo& AddInfo() const { return m_tAddInfo; }

    static constexpr int kWidth = 500, kHeight = 240;

private:
    void OnWindowInit() override;
    void OnNameChanged();
    void Say(const char* text) { CEMapNameDialog::Say(text, LangStr(41102)); }

    uint8_t m_byMapId;
    TEMapAddInfo m_tAddInfo;
    std::string m_strDataFile;
    bool m_bStarted = false;
    CEditUI* m_pName = nullptr;
    CEditUI* m_pPicPath = nullptr;
};
