// CNcSysMgrRecSnap: the record and snapshot page of an NVR's system management, container
// "recsnapparam". It edits the weekly record schedule of every encoder channel (four time
// segments a day), the NVR-wide record rules (recording after an alarm, full disks, the
// restore switch and, on newer NVRs, how long each device's recordings are kept) and the
// snapshot settings. A save sends only what differs from what was loaded: each changed
// channel's schedule, the record rules, the snapshot settings and the snapshot full-disk
// block. The records and their rules are in sys_mgr_rec_snap_data.h; the control handlers
// are in sys_mgr_rec_snap_edit.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/core/nvr_asker.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_rec_snap_data.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/data_page.h"

class IDispEvent;
class INCLibData;
class IPicDisp;
class INVRRecord;
class IUikitNvr;

namespace sysmgr_recsnap {
// The snapshot full-disk block: 1 stops snapshots, 0 overwrites the oldest.
constexpr uint32_t kSnapFullType = 40, kSnapFullLen = 4;
// Block 8, read only to choose the snapshot space list.
constexpr uint32_t kSpaceListType = 8, kSpaceListLen = 52;
constexpr uint16_t kSnapRowVersion = 12831, kSnapFullVersion = 12832, kRestoreVersion = 12829;

// What one load reads of the NVR, away from the window thread: the channels' record
// parameters (false when one of them could not be read), the record rules and, when asked
// for, the snapshot settings and block 8.
struct TRecSnapRead {
    bool haveCache = false;
    bool channelsRead = true;
    std::vector<std::vector<uint8_t>> records;
    int rulesResult = -1;
    std::vector<uint8_t> rules;
    bool snap = false;
    uint16_t snapResult = 0;
    uint8_t grab[kGrabLen] = {};
    bool spaceListRead = false;
    uint8_t spaceList[kSpaceListLen] = {};
};
}  // namespace sysmgr_recsnap

class CNcSysMgrRecSnap : public INvrDataPage {
public:
    CNcSysMgrRecSnap(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips);
    ~CNcSysMgrRecSnap() override;
    bool InitPage() override;
    bool LoadData(CControlUI* pageCtrl) override;
    bool SaveData(CControlUI* pageCtrl) override;
    bool UpdateData(CControlUI* pageCtrl, bool bSave) override;
    bool CheckData(CControlUI* pageCtrl) override;
    bool Notify(TNotifyUI& msg) override;
    bool IsModified(CControlUI* pageCtrl) override;
    void UpdateLanguage(CControlUI* pageCtrl) override;

    const sysmgr_recsnap::CRecSchedule& Schedule() const { return *m_pSched; }
    const sysmgr_recsnap::TGlobalRecExt& Global() const { return m_tGlobal; }
    uint32_t SnapSpace() const { return m_dwSpace; }
    int SnapInterval() const { return m_nInterval; }
    int SnapCount() const { return m_nCount; }
    uint32_t SnapFull() const { return m_dwSnapFull; }
    // A load is out: the NVR has not answered yet.
    bool Loading() const { return m_nLoadsOut > 0; }

private:
    // The NVR's kind as the page decides by it.
    struct TKind {
        uint16_t version = 0;
        int type = 0;
        bool ab = false;  // group A or group B
    };
    IUikitNvr* Nvr() const;
    TKind Kind() const;
    CComboUI* Combo(const char* name) const;
    void Select(const char* option);
    void SetText(const char* name, const std::string& text);
    int Number(const char* name) const;
    HWND Window() const;
    void Register(IDispEvent* disp);
    void UnregisterAll();
    void SetStrategyWidth();
    void FillChannels(const char* combo);
    std::string ChannelName(int entry) const;

    // Loading: the reads go out on the asker's thread, the answer fills the page.
    void StartLoad(bool snap);
    void ShowLoading(bool loading);
    void TakeLoad(int load, const sysmgr_recsnap::TRecSnapRead& read);
    void TakeRecordParams(const sysmgr_recsnap::TRecSnapRead& read);
    void TakeSnapParams(const sysmgr_recsnap::TRecSnapRead& read);
    void FillSnapSpaceCombo(const sysmgr_recsnap::TRecSnapRead& read);
    void ShowKeepTime();
    void ShowGlobal();

    // The schedule shown: the selected channel's entry, its day, the check boxes as a mask.
    int SelectedEntry() const;
    int SelectedDay() const;
    unsigned CheckedMask() const;
    bool LastShownHasDuplicate() const;
    void ShowDay();
    void TakeTimes();

    // Control handlers (sys_mgr_rec_snap_edit.cpp).
    void OnSelection(CComboUI* changed);
    void OnSegmentCheck(int seg);
    void OnTimeChanged();
    void OnView(TNotifyUI& msg);
    void OnCopy();
    bool OnEdit(TNotifyUI& msg);

    // Saving.
    bool SaveSnapParams();
    bool SaveChannelRecParams();
    bool SaveGlobalRecParam();
    bool GlobalChanged() const;

    // An edit held to a limit (above it the edit shows the limit) and the value it sets.
    struct TLimitedEdit {
        const char* edit;
        int limit;
        int CNcSysMgrRecSnap::*value;
    };

    const TSysMgrTips* m_pTips;
    std::unique_ptr<sysmgr_recsnap::CRecSchedule> m_pSched;
    int64_t m_atBegin[sysmgr_recsnap::kSegs] = {}, m_atEnd[sysmgr_recsnap::kSegs] = {};
    int m_nAfterAlarm = 0;
    bool m_bExtended = false;
    sysmgr_recsnap::TGlobalRecExt m_tGlobal, m_tGlobalLoaded;
    uint32_t m_dwMaxSpace = 0, m_dwSpace = 0, m_dwLoadedSpace = 0;
    int m_nInterval = 0, m_nLoadedInterval = 0, m_nCount = 0, m_nLoadedCount = 0;
    uint32_t m_dwSnapFull = 0, m_dwLoadedSnapFull = 0;
    int m_nLastChannel = -1, m_nLastDay = -1;
    bool m_bFilling = false;
    INCLibData* m_pCache = nullptr;
    IPicDisp* m_pPicDisp = nullptr;
    // The dispatchers the dialog window is registered with, to be left on destruction.
    IDispEvent* m_apRegistered[3] = {};
    HWND m_hManagerWnd = nullptr;
    // The loads asked, the last one's number: only the last load's answer fills the page.
    int m_nLoadsOut = 0, m_nLastLoad = 0;
    // Declared last: it ends first, so no answer reaches a page being taken apart.
    CNvrAsker m_asker;
};
