// The editing side of a map pane: the map's name and a new picture for it. The pane turns
// to it with its squeeze; saving checks the name as the e-map's dialogs do and hands the
// pane the record that the data manager changes the map by.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/emap/emap_records.h"

class CButtonUI;
class CControlUI;
class CEditUI;
class CNCDataEMapManagerEx;
class CPaintManagerUI;

class CEMapBodyMapPaneInfoUI {
public:
    using Say = std::function<void(const std::string& text, const std::string& caption)>;

    CEMapBodyMapPaneInfoUI(CNCDataEMapManagerEx* manager, Say say) : m_pManager(manager), m_fnSay(std::move(say)) {}
    // Finds the panel's controls below root; false unless all are there.
    bool BindControls(CPaintManagerUI* pm, CControlUI* root);
    void SetMapId(uint32_t id) { m_dwMapId = id; }
    // The map's name into the name box; the picture box emptied.
    void Reload();
    // Takes out what a file name cannot hold and cuts the name to its length.
    void OnNameChanged();
    void SetPicture(const std::string& path);
    // Checks the name; true with the record to change the map by.
    bool Save(TEMapAddInfo* out);
    void ReleaseManager() { m_pManager = nullptr; }

    CEditUI* NameBox() const { return m_pName; }
    CEditUI* PictureBox() const { return m_pPicPath; }

private:
    CNCDataEMapManagerEx* m_pManager;
    Say m_fnSay;
    uint32_t m_dwMapId = 0;
    CEditUI* m_pName = nullptr;
    CEditUI* m_pPicPath = nullptr;
    std::string m_strDataFile;
};
