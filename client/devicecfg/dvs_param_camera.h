// The PTZ page of the device configuration ("camera_settings"): per camera input of the
// device, one tab each, the PTZ protocol of the camera head, its bus address, its serial
// port and its name.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/core/nvr_asker.h"
#include "client/devicecfg/dvs_cfg_page.h"

constexpr int kDvsCameraLen = 642;

class CDvsParamCamera : public CDvsCfgPage {
public:
    CDvsParamCamera(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips);
    bool LoadData(CControlUI*) override;
    bool SaveData(CControlUI*) override;
    bool UpdateData(CControlUI*, bool) override;
    bool CheckData(CControlUI*) override;
    bool InitPage() override;
    void SetContext(CControlUI* ctrl, int context) override;
    bool Notify(TNotifyUI& msg) override;

    // While the records are read from the NVR: the busy sign shows and the fields wait.
    bool Reading() const { return m_bReading; }
    static constexpr char kBusySign[] = "camera_settings_busy";

private:
    struct TCameraRead;
    void TakeRecords(const TCameraRead& state);
    void ShowReading(bool reading);
    void ShowRecord();
    void FillLists();
    void OnCameraSelected();
    void OnProtocolSelected();
    void OnAddressChanged();
    // The current entry of the shown camera: its offset in the record, 0 when it has none.
    size_t FindCurrentEntry() const;
    uint8_t* Entry();
    bool Refuse(const char* text, CControlUI* beside);

    CEditUI* m_pName = nullptr;
    CEditUI* m_pAddress = nullptr;
    CComboUI* m_pProtocol = nullptr;
    CComboUI* m_pComNo = nullptr;
    std::vector<COptionUI*> m_vecTabs;
    CDvsChnBlocks m_tBlocks{DVS_CONFIG_CAMERA, kDvsCameraLen};
    size_t m_nShown = 0;
    size_t m_nEntryAt = 0;
    bool m_bLoaded = false;
    bool m_bReading = false;
    // Declared last: it ends first, so no answer reaches a page being taken apart.
    std::unique_ptr<CNvrAsker> m_pAsker;
};
