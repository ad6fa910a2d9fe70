// CAddDevDvsData: the add page of the add-device window. It has the NVR search its LAN,
// lists the devices found that the NVR does not hold online, and adds the ticked ones one
// after another through the adding run.
#pragma once

#include "client/nvrmgmt/admin/devices/list_column_order.h"

#include <functional>

#include <cstdint>
#include <vector>

#include "client/nvrmgmt/admin/devices/add_dev_page.h"
#include "client/nvrmgmt/admin/devices/add_dev_run.h"
#include "compat/uitk/list.h"
#include "nvrlink/core/data/nclib_data_if.h"

class CListUI;
class CListTextElementUI;

class CAddDevDvsData : public CAddDevPage, public IListCallbackUI, private IAddDevRunHost {
public:
    // Control timers of the wait picture: a search, a run, automatic adding.
    static constexpr UINT kTimerSearchWait = 291, kTimerRunWait = 292, kTimerAutoWait = 293;
    static constexpr UINT kWaitFrameMs = 100;
    static constexpr uint16_t kSearchPort = 5510;

    // `close` ends the dialog of the page with a result.
    CAddDevDvsData(CPaintManagerUI* owner, const TAddDevEnv& env, std::function<void(WPARAM)> close);
    ~CAddDevDvsData() override;

    bool InitPage() override;
    bool Notify(TNotifyUI& msg) override;
    void UpdateLanguage(CControlUI*) override;

    // The channels still free and the NVR model's channels.
    void UpdateAvailableNum();
    // The result list's registration cells (columns 4 and 5), empty unless the registration
    // check box is ticked.
    const char* GetItemText(CControlUI* list, int item, int subItem) override;
    std::string GetRegInfoText(int row, int column) const;

    bool m_bClosing = false;
    IPUDisp* m_pPUDisp = nullptr;
    uint16_t m_wSearchPort = kSearchPort;
    uint32_t m_dwSearchIp = 0;
    std::vector<TDevInfo> m_atFindDev;
    // The order a header click gives the list.
    CListColumnOrder m_cOrder;
    bool m_bAutoAdding = false;
    bool m_bAdvance = false;
    // The NVR's registration list as its last notice gave it.
    uint32_t m_dwRegIpNum = 0;
    TRegIpInfo m_atRegIpInfo[NCLIB_MAX_REGIP] = {};
    // The adding run; its rows are the result list's rows, in list order.
    CAddDevRun m_tRun{*this};

private:
    void OnBtnSearch();
    void OnBtnOnvifSearch();
    void OnNvrSearchDevRes(uint16_t result);
    void OnNvrSearchDevNtf();
    void EnableSearchControls(bool enable);
    void FillList();
    void ShowRunRows();
    void OnRowCheckClick();
    void OnCheckAllClick();
    void OnProtocolSelChanged();
    void OnBtnAdvance();
    void OnBtnAddDvs();
    void OnBtnModifyIp();
    void OnBtnSetRegIp();
    void OnCheckRegisterInfo();
    void OnNvrRegIpInfoNtf(uint32_t count);
    bool RegisterInfoShown() const;
    void AnimateWait(UINT timer);
    // Adding an RTSP source by its address, and the NVR's automatic adding.
    void OnBtnOtherAdd();
    // Adding the first ticked device under an id the operator chooses.
    void OnBtnAddDevByID();
    void OnBtnReplace();
    void OnNvrAddDevByIdRes(uint16_t result, const uint8_t* reply);
    void OnBtnAutoSearch();
    void OnNvrAutoAddRes(uint16_t result, uint32_t code);
    void OnNvrAutoAddNtf();
    uint8_t SelectedProtocol() const;
    void ApplyTicks();
    int TickedCount() const;

    // IAddDevRunHost: what the run asks of the page.
    bool AskOnvifLogin(const TDevInfo& dev, TOnvifLogin* login) override;
    bool AskKind(const TDevInfo& dev, bool* decoder) override;
    bool AskRtspUrl(const TDevInfo& dev, std::string* url) override;
    bool SendAdd(const TDevInfo& dev, const TOnvifLogin* login) override;
    bool SendVtcp(const TDevInfo& dev) override;
    bool SendRtsp(const TDevInfo& dev, const std::string& url) override;
    void Tell(int text, uint32_t code) override;
    void SetTimer(int id, int ms) override;
    void KillTimer(int id) override;
    void Lock(bool locked) override;

    std::string m_strCell;  // the text GetItemText last gave
};

// The wait picture's frame name after `counter` steps (frames 1 to 8).
std::string AddDevWaitFrame(unsigned counter);
