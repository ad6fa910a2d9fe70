// CAddDevDvs: the add-device window of one NVR, opened from the NVR's menu in the device
// tree. Its tab holds the add page (LAN search and adding) and the delete page; the
// window hands both pages the NVR's replies and refreshes the delete page a second after
// the NVR's device lists changed.
#pragma once

#include <cstdint>
#include <memory>

#include "client/nvrmgmt/admin/devices/add_dev_env.h"
#include "client/uikit/dialog_base.h"

class CDvsDataCtrl;
class CAddDevDvsData;
class CDelDevDvsData;

class CAddDevDvs : public CDialogBase {
public:
    static constexpr UINT kTimerReload = 34, kReloadMs = 1000;

    explicit CAddDevDvs(TAddDevEnv env);
    ~CAddDevDvs() override;

    const char* GetWindowClassName() const override { return "adddevdvs"; }
    LPCSTR GetSkinFile() override { return "adddevdvs.xml"; }
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // A new language: the texts of the window's controls, then both pages' lists.
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // The window object goes with its window.
    void OnFinalMessage(HWND hWnd) override;

    CAddDevDvsData* AddPage() const { return m_pAddPage; }
    CDelDevDvsData* DelPage() const { return m_pDelPage; }

    uint8_t m_byInsId = 255;

protected:
    void OnNotify(TNotifyUI& msg) override;

private:
    void Forward(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void ShowPage(bool add);
    TDelDevSel TreeSelection() const;

    TAddDevEnv m_env;
    std::unique_ptr<CDvsDataCtrl> m_pCtrl;
    CAddDevDvsData* m_pAddPage = nullptr;
    CDelDevDvsData* m_pDelPage = nullptr;
    bool m_bAttached = false;
};
