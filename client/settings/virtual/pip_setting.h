// CPIPSetting: the NVR's picture-in-picture channels. It reads the capability and the
// virtual channel configuration, lets the operator switch picture in picture on or off,
// choose a channel, rename it, pick its layout, main and little pictures and encoding, and
// writes one channel at a time. Each channel keeps its edits while another is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/settings/virtual/pip_records.h"
#include "client/settings/virtual/virtual_channel_setting.h"
#include "client/settings/virtual/virtual_chn_write.h"

class CPipBodyUI;

class CPIPSetting : public CVirtualChnWnd {
public:
    explicit CPIPSetting(TVirtualChnEnv env);
    ~CPIPSetting() override;

    const char* GetWindowClassName() const override { return "pipsetting"; }
    LPCSTR GetSkinFile() override { return "pipsetting.xml"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void InitWindow() override;
    CControlUI* CreateControl(const char* pstrClass) override;

    // Runs the naming dialog; the default creates it modally over the window. Returns the
    // dialog's result (1 saved) and the new name.
    using RenameFn = std::function<int(const std::string& oldName, std::string* newName)>;
    void SetRename(RenameFn fn) { m_rename = std::move(fn); }

    // What the window holds, for its tests.
    int Kind() const { return m_nKind; }
    int LastKind() const { return m_nLastKind; }
    uint32_t RestartFlag() const { return m_dwRestart; }
    const TPipChnCfg& Edited(int i) const { return m_atEdit[i]; }

private:
    void FillControls();
    void FillSources(CComboUI* combo);
    void ReadConfig();
    void ShowConfig();
    void ShowChannel();
    void OnChannelSelect();
    void OnLayoutSelect();
    void OnLittleSelect(CComboUI* changed);
    void OnSwitch();
    void OnRename();
    void OnClose();
    void Write();
    void OnEditChanged(TNotifyUI& msg);
    // What the controls say of the channel shown; `little` gets the panes with a source.
    TPipEdit Collect();
    // The shown channel's edits go into its record, so that showing another keeps them.
    void Keep();
    int SelectedChannel() const;  // 0-based, -1 when none
    uint8_t DeviceOf(CComboUI* combo) const;
    uint8_t FlagOf(uint8_t dev) const;
    void SelectDevice(CComboUI* combo, uint8_t dev);
    std::vector<CComboUI*> LittleCombos();
    TKindWriter Writer();
    CTextNo EndQuestion() const;

    RenameFn m_rename;
    CPipBodyUI* m_pBody = nullptr;
    int m_nChannels = 0;
    int m_nLittleMax = 0;
    TPipChnCfg m_atEdit[kPipChannelsHeld]{};
    TPipChnCfg m_atLast[kPipChannelsHeld]{};
    TPipCommon m_tCommon{};
    TPipCommon m_tLastCommon{};
    int m_nKind = 0;
    int m_nLastKind = 0;
    std::vector<TPipSource> m_vSources;
    uint32_t m_dwRestart = 0;
    int m_nShown = -1;        // the channel the controls show
    bool m_bShowing = false;  // the window itself moves the combos
};
