// The tree menu of the e-map page: the area and map tree with its four buttons (open, new,
// delete, rename). It follows the data manager's events, enables the buttons for the
// selected entry and runs the commands with the add and edit dialogs.
#pragma once

#include <functional>
#include <memory>

#include "client/emap/emap_map_tree_ui.h"
#include "client/uikit/subject.h"

class CButtonUI;

// The dialogs of the menu's commands; a hook returns the dialog's result (1: accepted) and
// fills its record. Without a hook the menu opens the dialog itself over `owner`.
enum EEMapEntryDialog : int { EMAP_DLG_ADD_AREA, EMAP_DLG_ADD_MAP, EMAP_DLG_EDIT_AREA, EMAP_DLG_EDIT_MAP };
struct TEMapTreeEnv {
    std::function<int(EEMapEntryDialog kind, uint8_t id, POINT screen, TEMapAddInfo* out)> dialog;
    std::function<void(const std::string& text, const std::string& caption)> message;
    // A yes/no question; true for yes.
    std::function<bool(const std::string& text, const std::string& caption)> confirm;
};

class CEMapTreeUI : public CObserver, public CEMapWndUI {
public:
    CEMapTreeUI(CPaintManagerUI* manager, CControlUI* root, CNCDataEMapManagerEx* data, TEMapTreeEnv env);
    ~CEMapTreeUI() override;
    int Init() override;
    int BindControls() override;
    void Update(CObserver* sender, uint32_t event, uint32_t value, uint32_t) override;
    // A notification of the page under the menu; true when the menu took it.
    bool Notify(TNotifyUI& msg);
    int RefreshLanguage();

    void UpdateButtons();
    void AddMapNode(uint8_t id);
    void BrowseEntry();
    void NewEntry();
    void DeleteEntry();
    void RenameEntry();

    CEMapMapTreeUI* Tree() const { return m_pTree.get(); }
    // The level of the selected entry (-1: none), as the mode bar asks it.
    int SelectedLevel() const;

private:
    int RunDialog(EEMapEntryDialog kind, uint8_t id, POINT screen, TEMapAddInfo* out);
    void Say(const std::string& text, const std::string& caption);

    CNCDataEMapManagerEx* m_pData;
    TEMapTreeEnv m_env;
    CButtonUI* m_pBrowse = nullptr;
    CButtonUI* m_pNew = nullptr;
    CButtonUI* m_pDelete = nullptr;
    CButtonUI* m_pRename = nullptr;
    std::unique_ptr<CEMapMapTreeUI> m_pTree;
};
