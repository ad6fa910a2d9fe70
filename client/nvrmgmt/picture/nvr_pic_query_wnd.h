// CNVRPicSnapShotQueryWnd: the pictures an NVR keeps (alarm pictures and snapshots), searched
// by camera, type or tag and time, shown 20 to a page. The selected picture is fetched over
// FTP into a private temporary folder and previewed with its resolution and tags; the
// checked pictures are downloaded into the picture folder; pictures are deleted and the
// NVR's three tag names and a picture's marks are saved. Replies reach the window through the
// client core's picture handler, the transfers by message 8801.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/core/nc_nvr_gone.h"
#include "client/core/nvr_asker.h"
#include "client/ftp/ftp_task.h"
#include "client/nvrmgmt/picture/nvr_pic_records.h"
#include "client/nvrmgmt/picture/nvr_pic_wnd.h"

class CListUI;
class CComboUI;
class CNVRPicSnapShotQueryWnd;

// What the query window asks of its opener besides its NVR.
struct TNvrPicQueryEnv : TNvrPicReach {
    // The local picture folder, ending in a separator.
    std::function<std::string()> picPath;
    // The NVR's time zone in hours (NVR time = local time + zone hours).
    std::function<int(uint8_t insId)> timeZone;
    // True when the NVR is reached through its remote address with a SOCKS5 proxy.
    std::function<bool(uint8_t insId)> throughProxy;
    std::function<void(CNVRPicSnapShotQueryWnd*)> closed;
};

class CNVRPicSnapShotQueryWnd : public CNvrPicWnd {
public:
    static constexpr int kPage = 20;
    static constexpr UINT kTimerTip = 71, kTimerTip2 = 72, kTimerPreviewWait = 2010, kTimerDownloadWait = 2011;
    static constexpr UINT kTipMs = 5000, kWaitFrameMs = 100;
    static constexpr int kWaitFrames = 8, kWaitSize = 34;
    static constexpr int kMinHours = 1, kMaxHours = 720;
    static constexpr uint16_t kVerMoreTypes = 12828;
    static constexpr uint16_t kFtpPortAB = 2221;

    explicit CNVRPicSnapShotQueryWnd(TNvrPicQueryEnv env);
    ~CNVRPicSnapShotQueryWnd() override;

    const char* GetWindowClassName() const override { return "NVRPicSnapShotQueryWnd"; }
    LPCSTR GetSkinFile() override { return "NVRPicSnapShotQueryWnd.xml"; }
    void InitWindow() override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // INcPictureWnd: what the client core's picture handler hands the window.
    void ShowErrorTip(const std::string& text) override { ShowErrorTip(m_byNvrInsId, text, true); }
    void SetFtpInfo(const uint8_t* rec) override;
    void SetPicTags(LPARAM rec) override;
    void OnQueryResult(LPARAM rec) override;
    // The snapshot's replies go to the snapshot window alone.
    void SetWaiting(bool) override {}                 // no owner: only the snapshot window is told
    void OnSnapStarted(const uint8_t*) override {}    // no owner: only the snapshot window is told
    void OnPicInfoAdded() override {}                 // no owner: only the snapshot window is told
    void SetLastSnapshot(const uint8_t*) override {}  // no owner: only the snapshot window is told
    void RefreshResolutionLabel() override {}         // no owner: only the snapshot window is told
    void MarkDone() override {}                       // no owner: only the snapshot window is told

    void Search();
    void FirstPage();
    void PrevPage();
    void NextPage();
    void LastPage();
    // A page: `count` records of 524 bytes out of `total`.
    void UpdatePicList(int total, int count, const uint8_t* records);
    void FillTypeCombo(uint8_t insId);
    void ShowErrorTip(uint8_t insId, const std::string& text, bool show);
    // The tags' tip line: red with the alarm icon for an error, black without it otherwise.
    void ShowErrorTip2(uint8_t insId, const std::string& text, bool show, bool error = true);
    void PreviewPicture(uint32_t id);
    void OnFtpReport(WPARAM kind, LPARAM value) override;
    void DownloadChecked();
    void DeletePic(uint32_t id);
    void DeleteAllPics();
    void ApplyTags();
    void OnCloseButton();
    void CloseForNvr();

    // The local file of a downloaded picture: the picture folder and the base name of the
    // NVR's file name; empty when the name is not a plain file name.
    static std::string LocalPicFile(const std::string& folder, const std::string& nvrName);
    // The picture folder exists (or was made, one level): checked without changing the
    // process's current directory.
    static bool EnsurePicPathExists(const std::string& folder);

    uint8_t m_tTagContent[nvrpic::kTagLen] = {};
    TNvrPicQuery m_tQuery{};
    int m_nPicStart = 0, m_nPicTotal = 0, m_nPicCount = 0;
    TNvrGrabPicInfo m_atPic[kPage]{};
    TNvrGrabPicInfo m_atPicCopy[kPage]{};
    TNvrGrabPicInfo m_atDownload[kPage]{};
    uint8_t m_tFtpInfo[nvrpic::kFtpInfoLen] = {};
    TFtpTaskInfo m_tPreviewTask;
    TFtpTaskInfo m_tBatchTask;
    char m_szTempFile[260] = {};
    BOOL m_bPreviewReady = 1;
    uint32_t m_dwPreviewId = 0;
    int m_nBatchTotal = 0;
    INVRDisp* m_pNvrDisp = nullptr;
    uint16_t m_wFtpPort = 0;

private:
    CNCLibData* Lib() const;
    IPicDisp* PicDisp() const;
    bool m_bClosing = false;  // the closing notice is out; the window closes with its answer
    void InitFilters();
    void OnTimeCheck();
    void OnDurationChanged();
    void SendQuery(int start);
    void RebuildPicList(bool preview);
    void RelistAfterDelete();
    void SetPageLabel();
    std::string SourceText(const TNvrGrabPicInfo& pic) const;
    TNvrGrabPicInfo* PicOf(TNvrGrabPicInfo* page, uint32_t id);
    uint32_t SelectedId() const;
    void OnListClick(TNotifyUI& msg);
    void OnSelectAll();
    void ShowLocalPicture(const char* path, uint32_t id);
    void ClearPreview();
    void ShowPreviewWait(bool on);
    void ShowDownloadWait(bool on);
    bool StartNextDownload();
    void AdvanceDownload();
    bool StartTransfer(TFtpTaskInfo* task, TNvrGrabPicInfo& pic, const char* local);
    bool CheckTagNames();
    void ShowDeleteConfirm(bool show);
    void OnTimerNotify(TNotifyUI& msg);
    void PlaceWaitIcon(CControlUI* icon, CControlUI* area);
    void StopTransfers();
    std::string PreviewFolder();

    TNvrPicQueryEnv m_env;
    std::string m_strPrivateFolder;
    int m_nTempCounter = 0;
    CListUI* m_pList = nullptr;
    // The handlers find the window here from its start until its final message.
    NcPicQuerySlot::Registration m_queryReg;
    // The connection of its NVR ends: it closes.
    CNcNvrGoneHooks::Registration m_nvrGoneReg{[this](uint16_t ins) {
        if (::IsWindow(GetHWND()) && m_byNvrInsId == ins) CloseForNvr();
    }};
    // Asks the NVR at the opening away from the window thread; declared last, so that it
    // ends first and no answer reaches a window being taken apart.
    std::unique_ptr<CNvrAsker> m_pAsker;
};
