// CRecStatusSet: the record mode of every camera channel of one NVR (off, scheduled or
// manual), with the channel's name and whether its device is online. The operator changes
// one channel or all of them; Save sends every channel's mode in one request, after asking
// when a channel's recording is turned off.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/core/nvr_asker.h"
#include "client/uikit/dialog_base.h"

class CNCLibData;
class INVRRecord;
class CRecStatusSet;
class CComboUI;
class CListUI;

struct TRecStatusEnv {
    // The NVR's cache and record dispatcher, null while the NVR is not there.
    std::function<CNCLibData*()> lib;
    std::function<INVRRecord*()> record;
    // The NVR's text of an error code.
    std::function<std::string(uint32_t code)> errorText;
    std::function<void(CRecStatusSet*)> closed;
};

constexpr size_t kRecParamLen = 145;
constexpr size_t kRecModeMapLen = 32;
using TRecParam = std::array<uint8_t, kRecParamLen>;

// The record mode of channel number n (0..127) written into the 32-byte map: two bits,
// four channels a byte, the lowest number in the highest bits. Numbers above 127 are left.
void SetRecModeOfChannel(std::array<uint8_t, kRecModeMapLen>* map, int channelNo, uint8_t mode);
// The tag of a channel's combo item and list row.
inline uint32_t RecStatusTag(uint8_t insId, uint8_t devId, uint8_t chnIdx) {
    return 0x07u << 24 | uint32_t(insId) << 16 | uint32_t(devId) << 8 | chnIdx;
}

class CRecStatusSet : public CDialogBase {
public:
    static constexpr UINT kTimerScrollDropDown = 1, kScrollDropDownMs = 50;

    explicit CRecStatusSet(TRecStatusEnv env);

    const char* GetWindowClassName() const override { return "RecStatusSet"; }
    LPCSTR GetSkinFile() override { return "NVRRecStatusSet.xml"; }
    void InitWindow() override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;

    void ApplyToAll();
    void SaveChanged();
    void OnTypeSelected();
    void ShowChannelMode();
    void OnListSelected();

    uint8_t m_byNvrInsId = 0;
    uint8_t m_byDevId = 0;
    // The channels' record parameters or the save are asked of the NVR, not answered yet.
    bool Waiting() const { return m_asker.Busy(); }

protected:
    void OnNotify(TNotifyUI& msg) override;

private:
    // The record parameters as one load reads them away from the window thread.
    struct TRead {
        bool ok = false;
        uint32_t count = 0;
        std::vector<TRecParam> params;
    };
    static TRead ReadRecParams(CNCLibData* lib);
    void StartLoad();
    void TakeLoad(const TRead& read);
    void ShowWaiting(bool waiting);
    void TakeSaveResult(int rc);
    void KeepInCache();
    void FillControls();
    void FillTypeCombo();
    void SetRowMode(int row);
    void SetRowOnline(int row);
    TRecParam* EntryOfTag(uint32_t tag);
    int RowOfTag(uint32_t tag);
    void Close(WPARAM result);

    TRecStatusEnv m_env;
    void ScrollDropDownToSelection();
    CComboUI* m_pChnCombo = nullptr;
    CComboUI* m_pTypeCombo = nullptr;
    CListUI* m_pChnList = nullptr;
    std::vector<TRecParam> m_aRecParam;
    std::vector<TRecParam> m_aRecParamOrg;
    CNCLibData* m_pLibData = nullptr;
    INVRRecord* m_pNvrRecord = nullptr;
    uint32_t m_nChnCount = 0;
    bool m_bControlsReady = false;
    // Declared last: it ends first, so no answer reaches a window being taken apart.
    CNvrAsker m_asker;
};
