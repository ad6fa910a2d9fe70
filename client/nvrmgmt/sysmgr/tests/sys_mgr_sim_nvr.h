// The NVR of a system management test as the window foundation sees it: the logged-in
// library instance of the test's nvrsim, reached through its dispatcher.
#pragma once

#include <string>
#include <vector>

#include "client/core/nc_global.h"
#include "client/uikit/uikit_host.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/msg/nclib_defs.h"

namespace sysmgr_test {

// Answers the dialogs' NVR calls from one library configuration: requests go out through its
// manager's dispatchers, while version, type and channel data come from its cache. The manager is
// looked up anew at each call, so no dispatcher pointer is kept here. The four dispatcher getters
// return null without a manager; the window, parameter and reboot calls go straight through Disp()
// and need the manager in place. Renames and the platform lock stay in this object, the first
// recorded for the test and the second set by it.
class CSimUikitNvr : public IUikitNvr {
public:
    // The configuration is borrowed: it is not freed here and must outlive this object.
    explicit CSimUikitNvr(CNCInsCfg* cfg) : m_pCfg(cfg) {}
    INVRDisp* Dispatcher() const override { return Disp(); }
    INVRDisp* Disp() const { return m_pCfg->m_pcManager ? m_pCfg->m_pcManager->GetNVRDisp() : nullptr; }
    INVRRecord* RecordDispatcher() const override {
        return m_pCfg->m_pcManager ? m_pCfg->m_pcManager->GetNVRRecord() : nullptr;
    }
    IPUDisp* FrontEndDispatcher() const override {
        return m_pCfg->m_pcManager ? m_pCfg->m_pcManager->GetPUDisp() : nullptr;
    }
    IPicDisp* PictureDispatcher() const override {
        return m_pCfg->m_pcManager ? m_pCfg->m_pcManager->GetPicDisp() : nullptr;
    }
    INCLibData* Cache() const override { return m_pCfg->m_pcLibData; }
    void SetWnd(HWND hwnd) override { Disp()->SetWnd(reinterpret_cast<uintptr_t>(hwnd)); }
    void UnSetWnd(HWND hwnd) override { Disp()->UnSetWnd(reinterpret_cast<uintptr_t>(hwnd)); }
    uint32_t LinkGeneration() const override { return m_pCfg->ConnectGeneration(); }
    // Only NCSTATE_NORMAL counts as linked; every other state reads as false.
    bool Linked() const override { return m_pCfg->GetState() == NCSTATE_NORMAL; }
    // Registers with the manager itself, where SetWnd registers with the dispatcher; without a
    // manager it does nothing.
    void SetLinkWnd(HWND hwnd) override {
        if (m_pCfg->m_pcManager) m_pCfg->m_pcManager->SetWnd(reinterpret_cast<uintptr_t>(hwnd));
    }
    void UnSetLinkWnd(HWND hwnd) override {
        if (m_pCfg->m_pcManager) m_pCfg->m_pcManager->UnSetWnd(reinterpret_cast<uintptr_t>(hwnd));
    }
    uint16_t GetSystemParam(uint32_t type, void* buf, uint32_t size) override {
        return uint16_t(Disp()->GetSystemParam(type, buf, size));
    }
    // The dispatcher call takes a narrower type and length, so type must fit in 8 bits and len in
    // 16 (at most 65535).
    uint16_t SetSystemParam(uint32_t type, const void* buf, uint32_t len) override {
        return uint16_t(Disp()->SetSystemParam(uint8_t(type), buf, uint16_t(len)));
    }
    uint16_t Reboot() override { return uint16_t(Disp()->Reboot()); }
    // Sends nothing: the names are kept in call order, repeats included.
    void Renamed(const std::string& name) override { renames.push_back(name); }
    std::vector<std::string> renames;
    uint16_t GetCmsiExtparam(void* record) override {
        return uint16_t(Disp()->GetCmsiExtparam(static_cast<uint8_t*>(record)));
    }
    uint16_t SetCmsiExtparam(void* record) override {
        return uint16_t(Disp()->SetCmsiExtparam(static_cast<uint8_t*>(record)));
    }
    uint8_t GetPlatformLock() const override { return platformLock; }
    uint32_t GetNvrVersion() const override { return m_pCfg->m_pcLibData->GetNvrVersion(); }
    int GetNvrType() const override { return m_pCfg->m_pcLibData->GetNvrType(); }
    int GetMaxChnNum() const override { return m_pCfg->m_pcLibData->GetMaxChnNum(); }
    bool IsHwRevisionC() const override { return m_pCfg->m_pcLibData->GetHwRev(); }
    // The cache's encoder channels as the main client lists them (device byte 0, channel byte 5).
    std::vector<TEncChn> GetEncChnList() const override {
        std::vector<TEncChn> out;
        const CNCLibData* lib = m_pCfg->m_pcLibData;
        for (uint16_t i = 0; i < lib->GetEncChnCount(); ++i) {
            uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
            // An index the cache does not answer with 1 is skipped, so the list can be shorter
            // than the count: 4 channels with one failing give 3 entries, still in cache order.
            if (lib->GetEncChnInfoByIndex(i, rec) == 1)
                out.push_back({rec[0], rec[5], CNcGlobal::GetChnDisplayName(rec)});
        }
        return out;
    }

    uint8_t platformLock = 0;  // what the test says the login answered

private:
    CNCInsCfg* m_pCfg;
};

}  // namespace sysmgr_test
