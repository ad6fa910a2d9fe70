// The add map dialog: a name and a picture for a new picture map under a given parent; the
// dialog creates the map through the data manager and closes with 1, cancel gives 2.
#pragma once

#include <functional>
#include <string>

#include "client/emap/emap_records.h"
#include "client/emap/emap_name_dialog.h"

class CNCDataEMapManagerEx;
class CEditUI;
class CButtonUI;

class CEMapAddMapUI : public CEMapNameDialog {
public:
    CEMapAddMapUI(CNCDataEMapManagerEx* manager, TEMapDlgEnv env = {});
    const char* GetWindowClassName() const override { return "EMapAddMap"; }
    LPCSTR GetSkinFile() override { return "EMapBaseDlg.xml"; }
    void InitWindow() override;
    bool Commit() override;

    // The parent of the new map and the point the dialog appears at (x - 12, y + 8); the
    // rectangle is the new map's zone on its parent's picture.
    void SetPlacement(uint8_t parent, int x, int y);
    void SetPlacement(uint8_t parent, int x, int y, const TEMapRect& rect);

    const TEMapAddInfo& AddInfo() const { return m_tAddInfo; }

    static constexpr int kWidth = 500, kHeight = 240;

private:
    void OnWindowInit() override;
    void OnNameChanged();
    void OnBrowse();
    void Say(const char* text) { CEMapNameDialog::Say(text, LangStr(41102)); }

    TEMapAddInfo m_tAddInfo;
    uint8_t m_byParentId = 0;
    int32_t m_nPosX = 0, m_nPosY = 0;
    TEMapRect m_tRect;
    std::string m_strDataFolder;
    bool m_bStarted = false;
    CEditUI* m_pName = nullptr;
    CEditUI* m_pPicPath = nullptr;
    CButtonUI* m_pOpen = nullptr;
};

// The chooser of a map picture (JPEG and BMP files); false when the operator cancels.
bool ChooseEMapPicture(HWND owner, std::string* path);

// Creates the add map dialog owned by `owner` at the placement given, runs it modally and
// returns its result (1: the map was made).
int RunEMapAddMapDialog(HWND owner, CNCDataEMapManagerEx* manager, uint8_t parent, POINT screen, const TEMapRect& rect,
                        TEMapDlgEnv env = {});
