// The SMART report of a disk saved as a local text file: the operator chooses the file, and
// the NVR's report file for the disk's bay is fetched over FTP with the NVR's own FTP account.
// The FTP worker reports through message 8801; its end shows in the window's status tip.
#include <array>
#include <cstring>
#include <memory>
#include <strings.h>

#include "client/nvrmgmt/disk/disk_texts.h"
#include "client/nvrmgmt/disk/nvr_disk_manager_wnd.h"
#include "client/nvrmgmt/picture/nvr_pic_records.h"
#include "client/nvrmgmt/picture/nvr_pic_shared.h"
#include "client/uikit/lang_str.h"
#include "compat/win32/win32_shell.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr size_t kNameLen = 32, kSerialAt = 1 + kNameLen + 33, kFieldLen = 33;
constexpr char kReportExt[] = ".txt";
constexpr uint16_t kDoneText = 50855;
constexpr size_t kPathLen = 260;

using disk_text::N;

using disk_text::Field;

bool EndsWithTxt(const std::string& path) {
    const size_t n = sizeof kReportExt - 1;
    return path.size() >= n && strcasecmp(path.c_str() + path.size() - n, kReportExt) == 0;
}

}  // namespace

void CNVRDiskManagerWnd::ReadFtpInfo() {
    std::memset(m_tFtpInfo, 0, sizeof m_tFtpInfo);
    m_bFtpInfoTaken = false;
    if (m_byNvrInsId < 1 || m_byNvrInsId > 128 || !m_env.lib || !m_env.lib(m_byNvrInsId)) return;
    if (IPicDisp* pic = m_env.picDisp ? m_env.picDisp(m_byNvrInsId) : nullptr) pic->GetFtpInfo(m_tFtpInfo);
}

void CNVRDiskManagerWnd::SetFtpInfo(const uint8_t* rec) {
    if (!rec) return;
    std::memcpy(m_tFtpInfo, rec, sizeof m_tFtpInfo);
    m_bFtpInfoTaken = true;
}

void CNVRDiskManagerWnd::OnSmartDownload(int pane) {
    const uint8_t bay = TagBay(m_adwPaneTags[size_t(pane - 1)]);
    if (bay < 1 || bay > kDiskTableRecs || m_atSmartInfo[bay][0] == 0) return;
    char file[kPathLen] = {};
    std::snprintf(file, sizeof file, "%s_", Field(&m_atSmartInfo[bay][kSerialAt], kFieldLen - 1).c_str());
    const std::string text = LangStr(401) ? LangStr(401) : "";
    std::string filter = text;
    filter.push_back('\0');
    filter += "*.txt";
    filter.append(2, '\0');
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    if (!GetSaveFileNameA(&ofn)) return;
    // The report is a text file; a name typed with its extension keeps it once.
    std::string path = file;
    if (!EndsWithTxt(path)) path += kReportExt;
    if (m_bFtpInfoTaken) {
        StartSmartReportDownload(bay, path);
        return;
    }
    // The account has not come yet: it is asked for now, as a transfer with an empty account
    // cannot log in. The request waits for the NVR, so it goes out on the asker's thread while
    // the pane shows its wait sign, and the report is fetched with the answer.
    IPicDisp* pic = m_env.picDisp ? m_env.picDisp(m_byNvrInsId) : nullptr;
    if (!pic || m_bSmartAccountOut) {
        if (!pic) ShowStatusTip(m_byNvrInsId, LangStr(50609), true);
        return;
    }
    m_bSmartAccountOut = true;
    ShowSmartAccountWait(pane, true);
    auto account = std::make_shared<std::array<uint8_t, sizeof m_tFtpInfo>>();
    auto read = [pic, account] { return pic->GetFtpInfoSyn(account->data()); };
    auto answer = [this, pane, bay, path, account](int rc) {
        m_bSmartAccountOut = false;
        ShowSmartAccountWait(pane, false);
        if (rc != 0) {
            NcLogError("the FTP account for the SMART report was not read, code %d\n", rc);
            ShowStatusTip(m_byNvrInsId, LangStr(50609), true);
            return;
        }
        SetFtpInfo(account->data());
        account->fill(0);
        StartSmartReportDownload(bay, path);
    };
    if (Runtimes().Ask([read, answer]() -> CNvrAsker::Answer {
            const int rc = read();
            return [answer, rc] { answer(rc); };
        }))
        return;
    answer(read());
}

void CNVRDiskManagerWnd::ShowSmartAccountWait(int pane, bool on) {
    ShowCtl(N("nvrdisk_smart_wait_wnd", pane), on);
    ShowCtl(N("nvrdisk_smart_download", pane), !on);
}

bool CNVRDiskManagerWnd::StartSmartReportDownload(uint8_t bay, const std::string& localPath) {
    StopFtpDownload(&m_tFtpTask);
    if (m_byNvrInsId < 1 || m_byNvrInsId > 254 || !m_env.lib) return false;
    CNCLibData* lib = m_env.lib(m_byNvrInsId);
    if (!lib) return false;
    // The account comes from the NVR's answer (OnSmartDownload asks for it when it has not).
    if (!m_bFtpInfoTaken) {
        ShowStatusTip(m_byNvrInsId, LangStr(50609), true);
        return false;
    }
    const nvrpic::TNvrFtpAccount login = nvrpic::FtpAccountOf(m_tFtpInfo);
    const std::string remote = Field(&m_atSmartInfo[bay][1], kNameLen);
    NcLogDebug("SMART report of bay %d from %s\n", bay, remote.c_str());
    return StartFtpDownload(login.user.c_str(), &m_tFtpTask, lib->GetNvrIp(), login.password.c_str(), remote.c_str(),
                            localPath.c_str(), this);
}

void CNVRDiskManagerWnd::OnFtpTaskMsg(WPARAM kind, LPARAM value) {
    // Progress reports leave the download running; its end or failure ends the task.
    if (kind == FTP_MSG_PROGRESS && value != FTP_PROGRESS_DONE) return;
    StopFtpDownload(&m_tFtpTask);
    if (kind == FTP_MSG_FAILED) {
        if (const CTextNo text = nvrpic::FtpFailureText(value)) ShowStatusTip(m_byNvrInsId, LangStrOf(text), true);
        return;
    }
    if (kind == FTP_MSG_PROGRESS) ShowStatusTip(m_byNvrInsId, LangStr(kDoneText), true, true);
}

LRESULT CNVRDiskManagerWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_NC_FTP_TASK) OnFtpTaskMsg(wParam, lParam);
    return CDialogBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}
