// The export dialog of the synopsis view.
#include "client/summary/summary_export_wnd.h"

#include <cstdio>

#include "client/summary/summary_export.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/label.h"
#include "compat/uitk/notify_types.h"

namespace {

// Lets the operator choose a name and a local folder, then hands the copy of a task's folder to a
// worker shared with the view's other dialogs. SetTask stores what to copy and ResetNames puts it
// into the controls; edits and the folder browser then update the full path, which StartExport
// packs into a job together with the FTP account. The outcome comes back as a window message, and
// the panes follow the worker's state, not just this dialog's own export. Hooks in m_env reach the
// rest of the client, and nearly all of them are tested for being set before a call.
constexpr char kDefaultFolder[] = "d:\\NVRRecord\\";

// A language text with its "%s" filled.
std::string Formatted(const char* format, const std::string& value) {
    // The first call only measures the text. A format error gives a negative length and so an
    // empty string.
    const int n = std::snprintf(nullptr, 0, format, value.c_str());
    std::string out(n > 0 ? size_t(n) : 0, '\0');
    // The extra byte is the string's own terminator, which snprintf overwrites with another zero;
    // without it the last character would be cut off.
    if (n > 0) std::snprintf(out.data(), out.size() + 1, format, value.c_str());
    return out;
}

}  // namespace

CDlgSummaryExport::CDlgSummaryExport(TSummaryExportEnv env) : m_env(std::move(env)) {
    On(uinotify::kBnClick, "close", [this](TNotifyUI&) { ::ShowWindow(m_hWnd, SW_HIDE); });
    On(uinotify::kBnClick, "SummaryCancelBtn", [this](TNotifyUI&) { ::ShowWindow(m_hWnd, SW_HIDE); });
    On(uinotify::kBnClick, "SummaryExitBtn", [this](TNotifyUI&) { ::ShowWindow(m_hWnd, SW_HIDE); });
    On(uinotify::kBnClick, "SummaryDownLoadBtn", [this](TNotifyUI&) { StartExport(); });
    On(uinotify::kBnClick, "SummarySelFolderBtn", [this](TNotifyUI&) { SelectFolder(); });
    On(uinotify::kEnTextchanged, "SummaryNameEdit", [this](TNotifyUI&) { OnNameChanged(); });
    // The timer repeats until it is killed, so the handler stops it after the first tick. Ticks
    // with another id on this label are ignored.
    On(uinotify::kCtrlnTimer, "SummaryErrorInfo", [this](TNotifyUI& msg) {
        if (msg.wParam != kTimerErrorInfo) return;
        SetTextOf("SummaryErrorInfo", "");
        m_PaintManager.KillTimer(msg.pSender, kTimerErrorInfo);
    });
}

CDlgSummaryExport::~CDlgSummaryExport() {
    // The window goes with the object; the view's worker goes on.
    if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

// The worker is borrowed and may be null, which counts as not exporting. Only the flag changes
// here: InitWindow reads it to choose the pane, so the worker has to be set before the window is
// initialised for a running export to show.
void CDlgSummaryExport::SetWorker(synview::CSummaryExportWorker* worker) {
    m_pWorker = worker;
    // A dialog made while an export of the view runs shows it running.
    m_bExporting = m_pWorker && m_pWorker->Busy();
}

void CDlgSummaryExport::InitWindow() {
    ResetNames();
    ShowPanes(m_bExporting);
}

// Only stores the values. The controls and the full path keep the previous task's until ResetNames
// runs.
void CDlgSummaryExport::SetTask(int ins, const std::string& share, const std::string& nvrFolder,
                                const std::string& name) {
    m_nIns = ins;
    m_strShare = share;
    m_strNvrFolder = nvrFolder;
    m_strName = name;
}

void CDlgSummaryExport::ResetNames() {
    // Without a record folder of the client the default one is taken, never the working folder.
    m_strFolder = m_env.recordPath ? m_env.recordPath() : std::string();
    if (m_strFolder.empty()) m_strFolder = kDefaultFolder;
    m_strFullPath = m_strFolder + m_strName;
    SetTextOf("SummaryFullNameLabel", m_strFullPath.c_str());
    SetTextOf("SummaryNameEdit", m_strName.c_str());
}

// The text stays until something replaces or clears it; this method starts no timer itself.
void CDlgSummaryExport::ShowResult(const char* text, DWORD colour) {
    if (auto* info = Ctl<CLabelUI>("SummaryErrorInfo")) {
        info->SetTextColor(colour);
        info->SetText(text);
    }
}

void CDlgSummaryExport::ShowUnreachable() {
    ShowResult(LangStr(399), kRed);
    if (CControlUI* info = Ctl("SummaryErrorInfo")) m_PaintManager.SetTimer(info, kTimerErrorInfo, kErrorInfoMs);
}

void CDlgSummaryExport::SelectFolder() {
    const std::string folder = m_env.chooseFolder ? m_env.chooseFolder() : std::string();
    // A cancelled browser, or no browser hook at all, leaves folder and path as they were.
    if (folder.empty()) return;
    // A chosen folder is held to the same limit as a typed name.
    const std::string full = synview::ExportFullPath(folder, m_strName);
    // The limit is exclusive: a full path of 258 characters passes and one of 259 is refused. The
    // members are assigned only after this test, so a refused folder leaves the earlier choice in
    // force.
    if (!synview::ExportPathFits(full)) {
        if (m_env.messageBox) m_env.messageBox(Formatted(LangStr(60096), full), LangStr(60096), kTaskModal);
        return;
    }
    m_strFolder = folder;
    m_strFullPath = full;
    SetTextOf("SummaryFullNameLabel", m_strFullPath.c_str());
}

void CDlgSummaryExport::OnNameChanged() {
    // The typed text is kept even when its characters are refused below, while the full path stays
    // at the last accepted one. StartExport therefore tests the name again, and a name such as
    // "a?b" left in the edit starts nothing.
    m_strName = TextOf("SummaryNameEdit");
    if (!synview::ExportNameAllowed(m_strName)) {
        if (m_env.messageBox) m_env.messageBox(Formatted(LangStr(60097), m_strName), LangStr(60097), kTaskModal);
        return;
    }
    const std::string full = synview::ExportFullPath(m_strFolder, m_strName);
    if (!synview::ExportPathFits(full)) {
        if (m_env.messageBox) m_env.messageBox(Formatted(LangStr(60096), full), LangStr(60096), kTaskModal);
        return;
    }
    m_strFullPath = full;
    SetTextOf("SummaryFullNameLabel", m_strFullPath.c_str());
}

void CDlgSummaryExport::StartExport() {
    // Without a share folder there is no task to export, so the operator gets a text instead of a
    // job.
    if (m_strShare.empty()) {
        ShowResult(LangStr(60095), kRed);
        return;
    }
    // A name or path that was refused exports nothing.
    if (!synview::ExportNameAllowed(m_strName) || !synview::ExportPathFits(m_strFullPath)) return;
    // The job carries both the share and the FTP details because the worker chooses between them
    // later, on its own thread, without coming back to the dialog.
    synview::TSummaryExportJob job;
    job.share = m_strShare;
    job.nvrFolder = m_strNvrFolder;
    job.local = m_strFullPath;
    job.address = m_env.nvrAddress ? m_env.nvrAddress(m_nIns) : std::string();
    // The account is needed even if the share turns out to serve the copy: any result but 0 ends
    // the export here. A missing hook counts as 0 and leaves the job with no user and its default
    // port 21.
    if (const int r = m_env.ftpAccount ? m_env.ftpAccount(m_nIns, &job.user, &job.password, &job.port) : 0; r != 0) {
        ShowResult(r == TSummaryExportEnv::kNoNvr ? LangStr(227) : LangStr(60107), kRed);
        return;
    }
    if (!m_pWorker) return;
    // The running state is set before the job is handed over, so it is in place when the outcome
    // arrives. The job is moved from and must not be read after Post.
    m_bExporting = true;
    ShowPanes(true);
    if (m_env.downloading) m_env.downloading(true);
    m_pWorker->Post(std::move(job));
}

// The two panes exclude each other, so both are switched together.
void CDlgSummaryExport::ShowPanes(bool exporting) {
    SetShown("SummaryShowPane", !exporting);
    SetShown("SummaryShowDownloading", exporting);
}

void CDlgSummaryExport::OnExported(int outcome) {
    // The worker is asked instead of the flag simply being cleared, since another export may be
    // queued. With two jobs posted, the first outcome shows its text while the progress pane
    // stays. For the last job Busy() is already false, because the worker clears its mark before
    // it reports.
    m_bExporting = m_pWorker && m_pWorker->Busy();
    if (!m_bExporting) {
        ShowPanes(false);
        if (m_env.downloading) m_env.downloading(false);
    }
    if (outcome == synview::kExportDone) {
        // The joined string is a temporary that lives until the call ends, so its pointer is valid
        // inside ShowResult.
        ShowResult((std::string(LangStr(60098)) + m_strName).c_str(), kGreen);
        return;
    }
    // What failed, by the worker's outcome; any other failure is the copy's.
    const std::pair<int, const char* (*)()> kFailures[] = {
        {synview::kExportNoFtp, [] { return LangStr(60100); }},
        {synview::kExportNoFolder, [] { return LangStr(60099); }},
    };
    for (const auto& [code, text] : kFailures)
        if (code == outcome) return ShowResult(text(), kRed);
    // kExportFailed and any code the table does not list end here.
    ShowResult(LangStr(50223), kRed);
}

LRESULT CDlgSummaryExport::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Everything but the worker's outcome goes on to the base class; the outcome is marked as
    // handled so that it goes no further.
    if (msg != kExportedMsg) return CDialogBase::HandleCustomMessage(msg, wParam, lParam, bHandled);
    OnExported(int(wParam));
    bHandled = TRUE;
    return 0;
}
