// CAddDevPage: what the add-device window's add and delete pages share: the window's
// environment, the NVR the page is set to, its message boxes and the close of the dialog.
// Neither page saves or checks anything when the window asks: each acts on its own buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/nvrmgmt/admin/devices/add_dev_env.h"
#include "client/uikit/data_page.h"

class CAddDevPage : public IDataPage {
public:
    // `close` ends the dialog of the page with a result.
    CAddDevPage(const char* name, CPaintManagerUI* owner, const TAddDevEnv& env, std::function<void(WPARAM)> close);

    bool LoadData(CControlUI*) override { return true; }
    bool SaveData(CControlUI*) override { return true; }
    bool UpdateData(CControlUI*, bool) override { return true; }
    bool CheckData(CControlUI*) override { return true; }
    // The window gives the NVR's index; the page fills itself again for it.
    void SetContext(CControlUI* ctrl, int context) override;

    uint8_t m_byInsId = 255;

protected:
    // The environment's box where it has one, else the NVR's message box over the window.
    int Box(const std::string& text, const std::string& caption, UINT flags);
    HWND Wnd() const;
    void CloseDialog(WPARAM result) const;

    const TAddDevEnv& m_env;

private:
    std::function<void(WPARAM)> m_close;
};
