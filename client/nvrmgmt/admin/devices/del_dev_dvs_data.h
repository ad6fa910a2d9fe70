// CDelDevDvsData: the delete page of the add-device window. It lists the NVR's devices
// (those of its node in the device tree, then its decoders) and deletes the checked ones
// one after another through the deletion run.
#pragma once

#include "client/nvrmgmt/admin/devices/list_column_order.h"

#include <functional>

#include <cstdint>
#include <vector>

#include "client/nvrmgmt/admin/devices/add_dev_page.h"
#include "client/nvrmgmt/admin/devices/del_dev_rows.h"
#include "client/nvrmgmt/admin/devices/del_dev_run.h"

class CDelDevDvsData : public CAddDevPage, private IDelDevRunHost {
public:
    static constexpr UINT kTimerDelWait = 293, kWaitFrameMs = 100;

    // `close` ends the dialog of the page with a result.
    CDelDevDvsData(CPaintManagerUI* owner, const TAddDevEnv& env, std::function<void(WPARAM)> close);
    ~CDelDevDvsData() override;

    bool LoadData(CControlUI*) override;
    bool InitPage() override;
    bool Notify(TNotifyUI& msg) override;
    void UpdateLanguage(CControlUI*) override;

    // The list again for this selection (none: the one it has), the checks kept by device id.
    void Reload(const TDelDevSel* sel);
    // A deletion run is under way with devices to delete.
    bool Busy() const { return m_tRun.m_bBusy; }

    TDelDevSel m_tSelDevs;

private:
    void FillList();
    void ShowRows();
    std::vector<uint8_t> CheckedIds() const;
    void TakeChecks();
    void OnRowCheckClick();
    void OnSelectAllClick();
    void OnDeleteClick();
    void AnimateWait();

    // IDelDevRunHost: what the run asks of the page.
    EDelSend SendDelete(uint8_t devId) override;
    bool DecoderInUse(uint8_t devId) override;
    bool ClearRestoreSwitch() override;
    bool Ask(int text) override;
    void Tell(int text, uint32_t code) override;
    void SetTimer(int id, int ms) override;
    void KillTimer(int id) override;
    void Lock(bool locked) override;

    static constexpr int kDefaultInterval = 1500;
    std::vector<TDelDevRow> m_vecShown;
    // The order a header click gives the list.
    CListColumnOrder m_cOrder;
    CDelDevRun m_tRun{*this, kDefaultInterval};
};
