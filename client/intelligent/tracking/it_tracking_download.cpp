// The tracking view's copy jobs and its import into the face library: the buttons, the job
// folders under the snapshot folder, the copy on the download thread, the status row that
// names the folder (and the pictures that could not be copied) for five seconds.
#include <cstring>
#include <ctime>

#include "client/intelligent/tracking/it_image_select.h"
#include "client/intelligent/tracking/it_tracking.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/local_time.h"
#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

std::string WithArg(const char* text, const std::string& arg) {
    std::string s = text;
    const size_t at = s.find("%s");
    if (at != std::string::npos) s.replace(at, 2, arg);
    return s;
}

}  // namespace

void CUIIntelligentTracking::Message(CTextNo title, const char* text, const std::string& arg) {
    const std::string body = WithArg(text, arg);
    if (m_env.messageTitled)
        m_env.messageTitled(title, body);
    else if (m_env.message)
        m_env.message(body);
}

bool CUIIntelligentTracking::MakeJobFolder(bool selected, std::string* folder) {
    const std::string base = m_env.snapshotFolder ? m_env.snapshotFolder() : std::string();
    if (base.empty() || !m_env.createDirs || !m_env.createDirs(base)) {
        Message(TextNo(168), LangStr(423), base);
        return false;
    }
    const std::tm now = TimeGetLocalTm(int64_t(std::time(nullptr)));
    *folder = ITJobFolder(base, now, selected, uint64_t(GetTickCount64()));
    if (!m_env.createDirs(*folder)) {
        Message(TextNo(10732), LangStr(10436), *folder);
        return false;
    }
    return true;
}

void CUIIntelligentTracking::OnBtnDownloadAll() {
    CControlUI* button = FindSubControl("IT_Image_Download_All");
    if (button && button->GetText() == LangStr(617) && g_ITDownloadAll.busy.load()) {
        if (g_ITDownloadAll.cancel.load())
            Message(TextNo(10732), LangStr(622));
        else if (m_env.ask && m_env.ask(LangStr(621)))
            g_ITDownloadAll.cancel.store(1);
        return;
    }
    if (g_ITDownloadSel.busy.load()) return Message(TextNo(10732), LangStr(627));
    if (g_ITDownloadAll.busy.load()) return;
    std::string folder;
    if (!MakeJobFolder(false, &folder)) return;
    // The list is taken here: a new query may refill the result list while the job runs.
    g_ITDownloadAll.files = g_ITResultFiles;
    g_ITDownloadAll.dest = folder;
    g_ITDownloadAll.busy.store(1);
    if (button) button->SetText(LangStr(617));
    Show("DownloadStatus", false);
    if (m_env.postDownload) m_env.postDownload(kITJobAll);
}

void CUIIntelligentTracking::OnBtnDownloadSelected() {
    if (!m_pGrid) return;
    if (g_ITDownloadAll.busy.load()) return Message(TextNo(10732), LangStr(627));
    if (g_ITDownloadSel.busy.load()) return;
    std::vector<std::string> files;
    if (!m_pGrid->GetCheckedFiles(&files) || files.empty()) return Message(TextNo(168), LangStr(626));
    std::string folder;
    if (!MakeJobFolder(true, &folder)) return;
    g_ITDownloadSel.files = std::move(files);
    g_ITDownloadSel.dest = folder;
    g_ITDownloadSel.busy.store(1);
    Show("IT_Image_Download", false);
    Show("IT_Image_Canecl_Download", true);
    Show("DownloadStatus", false);
    if (m_env.postDownload) m_env.postDownload(kITJobSelected);
}

void CUIIntelligentTracking::OnBtnCancelDownload() {
    if (!g_ITDownloadSel.busy.load()) return;
    if (g_ITDownloadSel.cancel.load())
        Message(TextNo(10732), LangStr(622));
    else if (m_env.ask && m_env.ask(LangStr(621)))
        g_ITDownloadSel.cancel.store(1);
}

void CUIIntelligentTracking::OnDownloadJob(int job, const std::atomic<bool>* quit) {
    TITDownloadJob& j = job == kITJobAll ? g_ITDownloadAll : g_ITDownloadSel;
    if (!j.busy.load()) return;
    ITCopyFilesToFolder(j.files, j.dest, j.cancel, quit, &j.copied, &j.failed);
    NcLogInfo("CUIIntelligentTracking::OnDownloadJob %d copied, %d failed\n", j.copied, j.failed);
}

void CUIIntelligentTracking::ShowStatus(const TITDownloadJob& job) {
    SetText("DownloadTip3", job.dest);
    if (CControlUI* tip = FindSubControl("DownloadTip3")) tip->SetToolTip(job.dest.c_str());
    SetText("DownloadTip4", job.failed > 0 ? WithArg(LangStr(60256), std::to_string(job.failed)) : std::string());
    Show("DownloadTip4", job.failed > 0);
    Show("DownloadStatus", true);
    if (CControlUI* status = FindSubControl("DownloadStatus"); status && GetManager())
        GetManager()->SetTimer(status, kStatusTimer, kStatusTimeMs);
}

void CUIIntelligentTracking::OnDownloadDone(int job) {
    TITDownloadJob& j = job == kITJobAll ? g_ITDownloadAll : g_ITDownloadSel;
    j.busy.store(0);
    j.cancel.store(0);
    if (job == kITJobAll) {
        SetText("IT_Image_Download_All", LangStr(610));
    } else {
        Show("IT_Image_Canecl_Download", false);
        Show("IT_Image_Download", true);
    }
    ShowStatus(j);
}

void CUIIntelligentTracking::OnTimer(UINT id, CControlUI* sender) {
    if (id != kStatusTimer || !sender || sender->GetName() != "DownloadStatus") return;
    if (GetManager()) GetManager()->KillTimer(sender, kStatusTimer);
    sender->SetVisible(false);
}

void CUIIntelligentTracking::OnBtnAddToFeatureLib() {
    m_bImporting = true;
    std::vector<std::string> files;
    if (!m_pGrid || !m_pGrid->GetCheckedFiles(&files) || files.empty()) {
        m_bImporting = false;
        return;
    }
    size_t done = 0;
    for (const std::string& f : files) {
        uint32_t error = 0;
        if (m_env.putInFaceLib && m_env.putInFaceLib(f, &error))
            ++done;
        else
            NcLogError("CUIIntelligentTracking::OnBtnClicked NvrFacematchPutImageInfoInLib - error = %d\n", int(error));
    }
    Message(TextNo(168), done == files.size() ? LangStr(60257) : LangStr(60258));
    m_bImporting = false;
}
