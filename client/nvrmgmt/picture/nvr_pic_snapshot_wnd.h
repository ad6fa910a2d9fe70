// CNVRPicSnapShotWnd: a picture of one camera channel taken by the NVR at once. The window
// asks the NVR for the snapshot, fetches the new file over FTP into a temporary file, shows
// it with its resolution and lets the operator mark it with the NVR's three picture tags (and
// rename them) before keeping it; Cancel deletes the new picture on the NVR again. Replies
// reach it through the client core's picture handler, the transfer by message 8801.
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
#include "client/uikit/lang_str.h"

class CNVRPicSnapShotWnd;

// What the snapshot window asks of its opener besides its NVR.
struct TNvrPicSnapEnv : TNvrPicReach {
    std::function<void(CNVRPicSnapShotWnd*)> closed;
};

class CNVRPicSnapShotWnd : public CNvrPicWnd {
public:
    static constexpr UINT kTimerTip = 70, kTimerSnapLimit = 73, kTimerWait = 2009;
    static constexpr UINT kTipMs = 5000, kSnapLimitMs = 30000, kWaitFrameMs = 100;
    static constexpr int kWaitFrames = 8, kWaitSize = 34;
    // The FTP port of model sets A and B from firmware 12838 on.
    static constexpr uint16_t kFtpPortAB = 2221;

    explicit CNVRPicSnapShotWnd(TNvrPicSnapEnv env);
    ~CNVRPicSnapShotWnd() override;

    const char* GetWindowClassName() const override { return "NVRPicSnapShotWnd"; }
    LPCSTR GetSkinFile() override { return "NVRPicSnapShotWnd.xml"; }
    void InitWindow() override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // INcPictureWnd: what the client core's picture handler hands the window.
    void ShowErrorTip(const std::string& text) override { ShowErrorTip(m_byNvrInsId, text, true, CTextNo(), false); }
    void SetWaiting(bool on) override;
    // The begin reply's record names the new picture as the NVR keeps it.
    void OnSnapStarted(const uint8_t* rec) override { StorePicInfo(rec); }
    void OnPicInfoAdded() override { QueryFtpInfo(); }
    void SetLastSnapshot(const uint8_t* rec) override { StorePicInfo(rec); }
    void RefreshResolutionLabel() override;
    void MarkDone() override { m_bPicTaken = 1; }
    void SetFtpInfo(const uint8_t* rec) override { StartDownload(rec); }
    void SetPicTags(LPARAM rec) override;
    void OnQueryResult(LPARAM) override {}  // no owner: only the picture query window gets search results

    void StorePicInfo(const uint8_t* rec);
    void QueryFtpInfo();
    void StartDownload(const uint8_t* account);
    void ShowErrorTip(uint8_t insId, const std::string& text, bool show, CTextNo number, bool isNvrError);
    void OnFtpReport(WPARAM kind, LPARAM value) override;
    void OnCloseButton();
    void CloseForNvr();

    uint8_t m_byDevId = 0;
    uint8_t m_byChnId = 0;
    TNvrGrabPicInfo m_tPicInfo{};
    uint8_t m_tFtpInfo[nvrpic::kFtpInfoLen] = {};
    TFtpTaskInfo m_tFtpTask;
    char m_szTempFile[260] = {};
    BOOL m_bPicTaken = 0;
    uint8_t m_tTagContent[nvrpic::kTagLen] = {};
    CTextNo m_tTipText;
    uint8_t m_bTipIsNvrError = 0;
    INVRDisp* m_pNvrDisp = nullptr;
    uint16_t m_wFtpPort = 0;

private:
    bool NvrKnown() const;
    void StartSnapshot();
    void EnableTags(bool enable);
    void ShowPicture();
    bool CheckTags();
    void SaveTags();
    void OnCancel();
    void OnTimerNotify(TNotifyUI& msg);
    void PlaceWaitIcon();
    void StopTimers();
    void CloseAfterNotice();
    bool m_bClosing = false;  // the closing notice is out; the window closes with its answer
    IPicDisp* PicDisp() const;

    TNvrPicSnapEnv m_env;
    std::string m_strPrivateFolder;
    // The handlers find the window here from its start until its final message.
    NcSnapShotSlot::Registration m_snapReg;
    // The connection of its NVR ends: no closing notice can reach it, the window closes.
    CNcNvrGoneHooks::Registration m_nvrGoneReg{[this](uint16_t ins) {
        if (ins == m_byNvrInsId && ::IsWindow(GetHWND())) CloseWith(1);
    }};
    // Asks the NVR at the opening away from the window thread; declared last, so that it
    // ends first and no answer reaches a window being taken apart.
    std::unique_ptr<CNvrAsker> m_pAsker;
};
