// CSysPageBase: what the pages of the client settings window share: the load, save and reset
// sequence, the changed flag, the settings window as owner of their dialogs and boxes, and
// control lookups that skip a control the skin lacks.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "client/settings/sys_setting_env.h"
#include "client/uikit/data_page.h"

class CSysPageBase : public INvrDataPage, public INvrSystemSetting {
public:
    CSysPageBase(const char* name, CPaintManagerUI* manager, HWND owner, const TSysSettingEnv* env);

    // Binds, reads the stored values, shows them.
    bool LoadData(CControlUI* page) override;
    // Saves; a page reports its own failures by message box. True only when the page saved
    // everything: no refusal was told during the save.
    bool SaveData(CControlUI*) override;
    // The texts bound by the page exchanged with their edits.
    bool UpdateData(CControlUI*, bool save) override;
    bool CheckData(CControlUI*) override { return true; }
    bool InitPage() override;
    bool Notify(TNotifyUI&) override { return false; }
    using IDataPage::IsModified;
    void ResetSetting() override;
    bool IsModified() override { return m_bModified; }

protected:
    template <class T = CControlUI>
    T* Find(const char* name) const {
        return m_pOwner ? dynamic_cast<T*>(m_pOwner->FindControl(name)) : nullptr;
    }
    // Check buttons and options alike.
    bool IsOn(const char* name) const;
    void SetOn(const char* name, bool on);
    // The value of the first of the {option, value} rows whose option is on; `fallback`
    // when none is.
    template <class Row, size_t N>
    auto ChosenValue(const Row (&rows)[N], decltype(Row::value) fallback) const {
        for (const Row& r : rows)
            if (IsOn(r.option)) return r.value;
        return fallback;
    }
    void SetEnabledOf(const char* name, bool enabled);
    void SetShownOf(const char* name, bool shown);
    std::string TextOf(const char* name) const;
    void SetTextOf(const char* name, const std::string& text);
    void FocusOn(const char* name);
    // A notification of `type` from the control `name` (the sender must exist).
    static bool Is(const TNotifyUI& msg, const char* type, const char* name);
    // The client's message box over the settings window.
    int Box(const char* text, UINT flags = MB_OK);
    // The folder dialog; "" when nothing was chosen.
    std::string ChooseFolder(const char* title);
    // The open or save dialog with one pattern; "" when nothing was chosen.
    std::string ChooseFile(bool save, const std::string& initialDir, const char* description, const char* pattern);

    // A text of the page that UpdateData exchanges with the edit `control`.
    void BindText(const char* control, std::string* field) { m_vecTexts.emplace_back(control, field); }

    HWND m_hOwner;
    const TSysSettingEnv* m_pEnv;
    bool m_bModified = false;
    // A message box was shown since the save began.
    bool m_bTold = false;

private:
    std::vector<std::pair<const char*, std::string*>> m_vecTexts;
};
