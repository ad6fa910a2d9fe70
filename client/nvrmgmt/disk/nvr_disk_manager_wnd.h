// CNVRDiskManagerWnd: the disk manager of one connected NVR. Its disk page shows the NVR's
// drive bays as up to 16 panes per page, each with the disk's state, sizes and partitions,
// and formats a partition after asking. The program has at most one disk manager; the
// client core hands it the NVR's disk results.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/core/nc_nvr_gone.h"
#include "client/core/nclib_msg_handle.h"
#include "client/core/nvr_asker.h"
#include "client/nvrmgmt/disk/disk_groups.h"
#include "client/nvrmgmt/disk/disk_panes.h"
#include "client/ftp/ftp_task.h"
#include "client/nvrmgmt/disk/partition_plan.h"
#include "client/uikit/dialog_base.h"
#include "compat/uitk/list.h"

class INVRDisp;
class INVRRecord;
class IPicDisp;
class CNCLibData;
class CNVRDiskManagerWnd;

// What the disk manager asks of its opener.
struct TNvrDiskEnv {
    // The NVR's request dispatcher, null while it is not connected.
    std::function<INVRDisp*(uint8_t insId)> nvrDisp;
    // The NVR's cached disk table and partition table (empty when unknown).
    std::function<std::vector<uint8_t>(uint8_t insId)> diskTable;
    std::function<std::vector<uint8_t>(uint8_t insId)> partitionTable;
    // Whether the NVR's chassis holds 16 local bays.
    std::function<bool(uint8_t insId)> largeChassis;
    // The NVR's data cache (address, version, model) and its picture dispatcher, which
    // gives the FTP account the SMART report is fetched with; the FTP port before the
    // NVR's rules change it.
    std::function<CNCLibData*(uint8_t insId)> lib;
    std::function<IPicDisp*(uint8_t insId)> picDisp;
    uint16_t wDefaultFtpPort = 21;
    // Whether the user logged in to the NVR is one of its administrators (unset: yes).
    std::function<bool(uint8_t insId)> nvrAdmin;
    // The NVR's device-type code, which tells its model set (-1 when unknown).
    std::function<int32_t(uint8_t insId)> typeCode;
    // The NVR's record dispatcher, which gives its record rules; null while not connected.
    std::function<INVRRecord*(uint8_t insId)> recordDisp;
    // The window is going; the opener forgets its pointer.
    std::function<void(CNVRDiskManagerWnd*)> closed;
};

class CNVRDiskManagerWnd : public CDialogBase, public INcDiskWnd, public INcPictureWnd, public IListCallbackUI {
public:
    // Control timers: the status tip, the format wait animation and the format result tip
    // (1000 + pane).
    static constexpr UINT kTimerStatusTip = 55, kTimerFormatWait = 2005, kTimerFormatTipBase = 1000;
    // The SMART query's wait animation.
    static constexpr UINT kTimerSmartWait = 2004;
    // The unmount's wait animation in the pane's confirm bar.
    static constexpr UINT kTimerUnmountWait = 2007;
    // The action a confirm bar's OK starts (bits 24-31 of its tag).
    static constexpr uint8_t kActionUnmount = 1;
    // The create-partition tip (2000 + pane) and its wait animation.
    static constexpr UINT kTimerCreateTipBase = 2000, kTimerCreateWait = 2006, kCreateTipMs = 3000;
    // The record-use wait (one per pane), the window's wait overlay and its frames.
    static constexpr UINT kTimerRecordUseWait = 2027, kTimerRecordTipBase = 1000;
    static constexpr UINT kTimerOverlay = 2018, kOverlayFrameMs = 100;
    static constexpr int kOverlayFrames = 10;
    // The action of a confirm bar that formats the whole disk, and the tip tag marking it.
    static constexpr uint8_t kActionDiskFormat = 2;
    static constexpr UINT_PTR kTipWholeDiskFormat = 100;
    // The IP SAN page's busy picture and its three tips.
    static constexpr UINT kTimerIpSanWait = 2008, kTimerIpSanTip = 52, kTimerLoginTip = 53, kTimerPortalAddTip = 54;
    static constexpr uint32_t kIpSanMaxRows = 100;
    static constexpr UINT kStatusTipMs = 5000, kFormatTipMs = 3000, kWaitFrameMs = 50;
    // The file-system codes of the format panel's combo.
    static constexpr uint8_t kFsStandard = 6, kFsPicture = 7;
    static constexpr size_t kSmartRecLen = 108;
    // The FTP port of the NVRs that switch their FTP service on for the window.
    static constexpr uint16_t kFtpPortAB = 2221;

    explicit CNVRDiskManagerWnd(TNvrDiskEnv env);
    ~CNVRDiskManagerWnd() override;

    const char* GetWindowClassName() const override { return "NVRDiskManagerWnd"; }
    LPCSTR GetSkinFile() override { return "NVRDiskManagerWnd.xml"; }
    void InitWindow() override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // Escape closes the small panel in front (format, disk group, IP SAN), as its close
    // button does; with none shown it closes the window.
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    // INcPictureWnd: the NVR's FTP account and the failures of its request.
    void SetFtpInfo(const uint8_t* rec) override;
    void ShowErrorTip(const std::string& text) override { ShowStatusTip(m_byNvrInsId, text, true); }
    // The snapshot's replies and the picture search go to the picture windows alone.
    void SetWaiting(bool) override {}                 // no owner: only the snapshot window is told
    void OnSnapStarted(const uint8_t*) override {}    // no owner: only the snapshot window is told
    void OnPicInfoAdded() override {}                 // no owner: only the snapshot window is told
    void SetLastSnapshot(const uint8_t*) override {}  // no owner: only the snapshot window is told
    void RefreshResolutionLabel() override {}         // no owner: only the snapshot window is told
    void MarkDone() override {}                       // no owner: only the snapshot window is told
    void SetPicTags(LPARAM) override {}               // no owner: only the picture windows get the tag names
    void OnQueryResult(LPARAM) override {}            // no owner: only the picture query window gets search results

    // INcDiskWnd: the results the client core hands over.
    HWND Hwnd() override { return m_hWnd; }
    uint16_t InsId() override { return m_byNvrInsId; }
    void ReloadDiskTable(uint16_t insId, int reset) override { RebuildDiskPanes(uint8_t(insId), reset != 0); }
    void RefreshDisks() override { RefreshDiskTables(); }
    void OnFormatResult(uint16_t insId, const std::string& text, int success, int partId) override {
        EndDiskFormatWaitPageByPtId(uint8_t(insId), text, success != 0, uint8_t(partId));
    }
    void OnFormatPartitionResult(uint16_t insId, const std::string& text, int, int diskSlot) override {
        OnFormatRequestFailed(uint8_t(insId), text, diskSlot);
    }
    void OnUnmountRes(uint16_t insId, const std::string& text, int success, int disk) override {
        EndNvrDiskUninstall(uint8_t(insId), text, success != 0, disk);
    }
    void OnSmartInfo(uint16_t insId, uint8_t flag, const uint8_t* smart, const uint8_t* extra, int slot) override {
        OnDiskSmartInfo(uint8_t(insId), flag, smart, extra, slot);
    }
    void OnSmartInfoDetail(uint16_t insId, uint8_t flag, const uint8_t* smart, const uint8_t* extra, int bay) override {
        OnSecondarySmartRes(uint8_t(insId), flag, smart, extra, bay);
    }
    void OnDiskTableRes(uint16_t insId, const std::string& text, int success, uint32_t diskId) override {
        OnCreatePartitionRes(uint8_t(insId), text, success != 0, diskId);
    }
    void OnActiveWaitValue(const std::string& text, uint8_t diskId) override { ShowDiskWaitText(text, diskId); }
    void OnActiveWaitPartition(const std::string& text, const uint8_t* rec) override {
        ShowPartitionWaitText(text, rec);
    }
    void OnModifyPartitionRes(WPARAM wParam, uint32_t pane, uint32_t code, const uint8_t* rec) override;
    void SetPortalList(uint16_t insId, const uint8_t* recs, uint32_t count) override;
    void SetTargetList(uint16_t insId, const uint8_t* recs, uint32_t count) override;
    void RefreshIpSan() override;
    void ShowIpSanTip(const std::string& text) override;
    void SetIpSanWaiting(bool on) override;
    void OnTargetLogon(WPARAM wParam, LPARAM lParam) override;
    void OnPortalConnect(WPARAM wParam, LPARAM lParam) override;
    // The cells of the portal and target lists.
    const char* GetItemText(CControlUI* list, int item, int column) override;

    // The pages and the IP SAN page's operations.
    using TPortalRec = std::array<uint8_t, 1072>;
    using TTargetRec = std::array<uint8_t, 174>;
    void ShowDiskGroupTab();
    void ShowIpSanTab();
    bool OnIpSanClick(const std::string& name);
    void OnRefreshPortals();
    void OnRefreshTargets();
    void OnDeletePortal();
    void OnAddPortal();
    void OnPortalUserCheck();
    void OnPortalAddOk();
    void OnTargetLogin();
    void OnLoginAdvanceCheck();
    void OnTargetLoginOk();
    void OnTargetLogout();
    void OnTargetDetail();
    void UpdatePortalsList();
    void UpdateTargetsList();
    TPortalRec* FindPortalByIndex(UINT_PTR row);
    TTargetRec* FindTargetByIndex(UINT_PTR row);

    // The advanced page: the storage mode, the disk groups and the quotas, and the per-disk
    // panel that moves a disk into a group.
    struct TDeviceItem {
        std::string text;
        UINT_PTR tag;
    };
    std::vector<TDeviceItem> DeviceItems();
    void UpdateAdvancedAvailability();
    bool KeepsDiskGroups();
    // Reads the group and quota tables away from the window thread, then runs `then` on it;
    // the storage page takes no input and shows its busy sign meanwhile, and a table the NVR
    // does not give is told by the status tip and stays as it was.
    void ReadDiskGroupTables(std::function<void()> then = {});
    void ShowGroupReadState();
    bool ReadsDiskGroups() const { return m_nGroupReads > 0; }
    int m_nGroupReads = 0;
    // Writes a table (and restarts the NVR after it when `reboot`) away from the window
    // thread in the NVR's lane, the storage page and the per-disk panel taking no input
    // meanwhile; `then` gets the NVR's result on the window thread, and a table taken is
    // told by "Saved." in the status tip.
    void WriteDiskTable(std::function<int(INVRDisp*)> write, bool reboot, std::function<void(int rc)> then);
    bool AsksDiskGroups() const { return m_nGroupReads > 0 || m_nGroupWrites > 0; }
    int m_nGroupWrites = 0;
    void ShowAdvancedTab();
    void HideDiskPageBar();
    void ShowStorageMode();
    void ShowDiskGroup(int index);
    int SelectedGroup();
    void OnDiskGroupIndexSelect();
    void ApplyMembership(UINT_PTR tag, bool member, int group);
    void OnDiskGroupDeviceClick(CControlUI* row);
    void OnDiskGroupCheckAll();
    void OnCoverage(uint8_t policy);
    void OnStorageModeRadio(uint32_t mode);
    bool ConfirmModeChange();
    void OnApplyDiskGroup();
    int SelectedQuotaDevice();
    void OnQuotaDeviceSelect();
    void ShowDeviceQuota(int device);
    void UpdateQuotaFreeTip();
    void OnQuotaEditChanged(const std::string& name, CControlUI* sender);
    void OnApplyQuota();
    void ShowCreateGroupPanel(int pane);
    void PreselectCreateGroup(int disk);
    void OnCreateGroupOk();
    void HideCreateGroupPanel();
    bool OnDiskGroupClick(const std::string& name);
    void OnRaidRecoverRes(WPARAM wParam, LPARAM lParam) override;

    // The record-use view: one switch per partition, the NVR asked to change it.
    void OnRecordUseCheck(const std::string& name);
    void SwitchPartitionRecordUse(uint8_t diskId, uint8_t partId, int pane);
    bool IsPartitionBusy(uint8_t partId);
    void ShowRecordUseTip(uint8_t insId, const std::string& text, bool show, int pane);
    void FillRecordView(int pane, const TDiskRec& disk);

    // Initialising the selected disks one after the other, and a whole disk from its pane.
    void OnSelectFlag();
    void OnSelectAll();
    // No disk ticked, Select All off and nothing to initialise, as after a page change.
    void ClearDiskSelection();
    void OnInitializeBtn();
    int FindNextSelectedDisk();
    void InitialiseNextDisk();
    void EndSerialInit(const std::string& text);
    void ShowDiskFormatConfirm(int pane);
    void StartDiskFormat(int pane);
    uint8_t QueryRaidInitProgress(bool ask, uint8_t diskState);

    // RAID recovery.
    bool IsRaidRecoverAllowed();
    void OnRaidRecoverBtn();

    // The NVR's HDD sleep switch.
    bool HasHddSleep();
    void ReadHddSleep();
    void OnHddSleepCheck();

    // The window-wide wait overlay.
    void ShowNvrDiskMgrWaittingCartoon(CTextNo text);
    void HideNvrDiskMgrWaittingCartoon();
    void StepOverlay(CControlUI* cartoon);
    // The steps of an initialisation after a creation and after a format; false when none runs.
    bool ContinueInitAfterCreation(const std::string& text, bool success, uint32_t diskId);
    bool ContinueInitAfterFormat(const std::string& text, bool success);

    // Creating partitions: the plan rows of the create view, the request and its result.
    void SplitPartitionSizes(int pane, uint8_t diskId, int countIndex);
    void OnPartitionCountSelect(const std::string& name, CControlUI* sender);
    void OnEditTextChanged(const std::string& name, CControlUI* sender);
    void OnCreatePartitionBtn(int pane);
    void CreatePartitions(uint8_t diskId, int pane);
    void OnCreatePartitionRes(uint8_t insId, const std::string& text, bool success, uint32_t diskId);
    void ShowCreatePartitionTip(uint8_t insId, const std::string& text, bool show, int pane, bool isInfo);

    // The SMART view: one query at a time, the answers kept per disk slot.
    void OnToolbarSmart(int pane);
    void QuerySmartInfo(int paneIndex);
    void OnDiskSmartInfo(uint8_t insId, uint8_t flag, const uint8_t* smart, const uint8_t* extra, int slot);
    void FillSmartView(int pane);
    // The single SMART panel of the main window's second disk window, which gets the answers
    // while no disk manager is open: it shows the disk of bay 1.
    struct TDiskSmartCache {
        uint8_t byDiskId;
        uint8_t szFileName[32];
        uint8_t abySmart[75];
    };
    void OnSecondarySmartRes(uint8_t insId, uint8_t flag, const uint8_t* smart, const uint8_t* extra, int bay);
    // The SMART report of the pane's disk saved as a local text file, fetched over FTP.
    void OnSmartDownload(int pane);
    bool StartSmartReportDownload(uint8_t bay, const std::string& localPath);
    void ShowSmartAccountWait(int pane, bool on);
    bool m_bSmartAccountOut = false;  // the FTP account is asked for a SMART report
    bool m_bClosing = false;          // the closing notice is out; the window closes with it
    void OnFtpTaskMsg(WPARAM wParam, LPARAM lParam);
    void ReadFtpInfo();

    // Unmounting a disk from its pane's confirm bar.
    void ShowSystemInfoPanel(int pane);
    void ShowUnmountConfirm(int pane);
    // The pane's confirm bar: its question, the tip's tag and the action its OK starts.
    void ShowConfirmBar(int pane, CTextNo question, UINT_PTR tipTag, uint8_t action);
    void RestoreDiskPane(int pane);
    // Every pane's confirm bar closed, as a page change does.
    void HideAllSystemInfoPanels();
    void StartDiskUnmount(int pane);
    void EndNvrDiskUninstall(uint8_t insId, const std::string& text, bool success, int disk);
    void OnSystemInfoOk(int pane, CControlUI* sender);

    void OnCloseBtn();
    void CloseForNvr(uint8_t insId);

    // A language change: the texts the window builds itself, written again.
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void RelabelGroupCombo();
    void RelabelWaitOverlay();

    // The panes from the cache: which bay and disk each shows, then their contents.
    void RebuildDiskPanes(uint8_t insId, bool reset);
    void BuildDiskPanes();
    void SwitchPaneView(int pane, uint8_t view);
    void RefreshDiskTables();
    void ShowPage(uint32_t page);
    // The bays the chassis lacks, greyed at the window's start.
    void MarkAbsentBays();
    // Whether the NVR overwrites its records when full (its record rules), read at the start.
    void ReadOverwriteRule();
    bool m_bOverwriteWhenFull = false;

    // Formatting a partition: the panel, the confirmation, the request and its end.
    void OnFormatBtn(const std::string& name, CControlUI* sender);
    void StartPartitionFormat(uint8_t partId);
    void ShowFormatTarget(uint8_t partId);
    void EndDiskFormatWaitPageByPtId(uint8_t insId, const std::string& text, bool success, uint8_t partId);
    void OnFormatRequestFailed(uint8_t insId, const std::string& text, int diskSlot);
    void ShowFormatResultTip(uint8_t insId, const std::string& text, bool show, int pane, bool success);
    // The window's status tip: red for a failure, black with the information icon when `info`.
    void ShowStatusTip(uint8_t insId, const std::string& text, bool show, bool info = false);
    // Whether the pane's confirm bar runs a whole-disk format.
    bool IsWholeDiskFormat(int pane);

    uint8_t m_byNvrInsId = 0;
    uint32_t m_dwCurPage = 1;
    uint32_t m_dwPageCount = 1;
    bool m_bClearSelection = false;
    std::array<uint32_t, kDiskPanes> m_adwPaneTags{};
    std::vector<TDiskRec> m_vDisks;
    std::vector<TPartRec> m_vParts;
    // The SMART record of each disk slot (1..32), and whether a query is out.
    std::array<std::array<uint8_t, kSmartRecLen>, kDiskTableRecs + 1> m_atSmartInfo{};
    bool m_bSmartQuerying = false;
    TDiskSmartCache m_tSmartCache{};
    // The disk being initialised, and whether the selected disks are being initialised.
    std::array<uint8_t, kDiskRecLen> m_tInitDisk{};
    bool m_bSerialInit = false;
    CTextNo m_tWaitText;  // the wait overlay's text, shown again when the language changes
    // Whether the NVR's user is an administrator, taken when the window starts.
    bool m_bNvrAdmin = true;
    // The NVR's FTP account (user, then password, 33 bytes each) once its answer arrived, the
    // report's download and the FTP port.
    uint8_t m_tFtpInfo[66] = {};
    bool m_bFtpInfoTaken = false;
    TFtpTaskInfo m_tFtpTask;
    uint16_t m_wFtpPort = 0;
    // The IP SAN page: loaded once, the initiator name, the NVR's portals and targets with
    // their row numbers, and whether the first portal table is awaited.
    bool m_bIpSanLoaded = false;
    char m_szInitiatorName[64] = {};
    std::vector<TPortalRec> m_vecPortals;
    std::vector<TTargetRec> m_vecTargets;
    bool m_bPortalGetPending = false;
    // The disk-group and quota tables as edited, and as last read from or accepted by the NVR;
    // the group and device the page shows, and whether the page itself fills the quota edits.
    TNvrDiskGroupTable m_tDiskGroupTb{}, m_tDiskGroupTbSaved{};
    TNvrDiskQuotaTable m_tDiskQuotaTb{}, m_tDiskQuotaTbSaved{};
    int m_nShownGroup = 1, m_nShownQuotaDevice = 0;
    bool m_bQuotaFilling = false;
    // The disk page's bottom-bar controls another page put away.
    std::vector<std::string> m_vHiddenBarCtls;
    // Panes whose record-use change waits for the NVR's answer.
    std::array<bool, kDiskPanes> m_abRecordUseWait{};
    // Each pane's create-partition plan and the count its combo last showed.
    std::array<TPartitionPlan, kDiskPanes> m_aPlans{};
    std::array<int, kDiskPanes> m_anCountSel{};

protected:
    void OnNotify(TNotifyUI& msg) override;

private:
    void OnClick(const std::string& name, CControlUI* sender);
    void OnTimer(TNotifyUI& msg);
    void OnToolbar(const std::string& name, const char* prefix, uint8_t view);
    void FillPane(int pane);
    void FillEmptyPane(int pane);
    void FillPartitionRows(int pane, const TDiskRec& disk);
    void FillRuntime(int pane, uint8_t diskId);
    void FillCreateView(int pane);
    uint32_t PaneCapacity(int pane);
    int PaneOfDisk(uint32_t diskId);
    // The NVR's waiting text of a disk (in its pane's serial-number line) or of a partition
    // (in its disk's record-use tip).
    void ShowDiskWaitText(const std::string& text, uint8_t diskId);
    void ShowPartitionWaitText(const std::string& text, const uint8_t* rec);
    int PaneOfPartition(uint8_t partId);
    void SetPaneText(const std::string& name, const std::string& text, bool tooltip = false);
    void ShowCtl(const std::string& name, bool shown);
    bool IsShown(const std::string& name);
    void StepWait(CControlUI* icon);
    INVRDisp* Disp();
    bool IpSanNvrKnown();
    void StepIpSanWait(CControlUI* wait);
    void ShowIpSanTipOf(const char* tip, const char* icon, UINT timer, const std::string& text, bool show);
    void ShowIpSanPanel(const char* name, bool shown, LONG height);
    UINT_PTR SelectedRowTag(const char* list);
    std::string ValueOf(const char* name);
    std::string m_strCell;

    TNvrDiskEnv m_env;
    std::array<uint32_t, kDiskPanes> m_adwRuntimeTags{};

public:
    // Reads asked of the NVR (the disks' use times, the HDD sleep setting, the group and
    // quota tables, the FTP port) and not answered yet.
    bool AwaitsRuntimes() const { return m_pRuntimes && m_pRuntimes->Busy(); }

private:
    // Runs `work` away from the window thread and then `answer` on it; both at once here
    // when the hand-over window cannot be made.
    void AskOrRunHere(std::function<void()> work, CNvrAsker::Answer answer);
    // A button of the window and the method its click runs.
    struct TClickRow {
        const char* name;
        void (CNVRDiskManagerWnd::*run)();
    };
    // Runs the row of the button named `name`; false when no row is.
    template <size_t N>
    bool RunClickRow(const TClickRow (&rows)[N], const std::string& name) {
        for (const TClickRow& r : rows)
            if (name == r.name) return (this->*r.run)(), true;
        return false;
    }
    // The handlers find the window here from its start until its final message.
    NcDiskManagerSlot::Registration m_diskReg;
    NcDiskPicturesSlot::Registration m_picturesReg;
    // The connection of its NVR ends or the NVR is removed: the window closes.
    CNcNvrGoneHooks::Registration m_nvrGoneReg{[this](uint16_t ins) {
        if (::IsWindow(GetHWND())) CloseForNvr(uint8_t(ins));
    }};
    // Asks the NVR away from the window thread, in the NVR's lane (made with the first
    // question, once the NVR is known); declared last, so that it ends first and no answer
    // reaches a window being taken apart.
    CNvrAsker& Runtimes();
    std::unique_ptr<CNvrAsker> m_pRuntimes;
};

// The pane number (1..16) whose "<prefix><n><suffix>" is the name, compared without regard
// to case; 0 when none is.
int DiskPaneOfName(const std::string& name, const char* prefix, const char* suffix = "");
