#include "client/playback/rec_download_mgr_wnd.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "compat/win32/win32_shell.h"

extern char** environ;

namespace {

constexpr const char* kList = "playbackalltaskdownloadlist";

std::string RangeText(uint32_t s, uint32_t e) {
    auto one = [](uint32_t t) {
        std::time_t tt = t;
        std::tm tm{};
        localtime_r(&tt, &tm);
        char b[80];
        std::snprintf(b, sizeof b, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                      tm.tm_hour, tm.tm_min, tm.tm_sec);
        return std::string(b);
    };
    return one(s) + " - " + one(e);
}

// The status column's text of a task by its state.
std::string StatusText(const TRecDownloadTask& t) {
    switch (t.m_nState) {
        case 1: return "StrNum='50220'";
        case 2: return t.m_nSummaryMark ? "StrNum='9349'" : "StrNum='50221'";
        case 3: return t.m_nSummaryMark ? "StrNum='9350'" : "StrNum='50225'";
        case 5: return t.m_strFailText.empty() ? "StrNum='50223'" : t.m_strFailText;
        default: return std::string();
    }
}

uint32_t IdOf(const std::string& name, const char* stem) {
    const size_t n = std::strlen(stem);
    if (name.compare(0, n, stem) != 0 || name.size() == n) return 0;
    return static_cast<uint32_t>(std::strtoul(name.c_str() + n, nullptr, 10));
}

}  // namespace

bool SpawnWithArguments(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // The player runs on its own; its exit is collected so that it leaves no zombie.
    std::thread([pid] {
        int st = 0;
        waitpid(pid, &st, 0);
    }).detach();
    return true;
}

CRecPlaybackDownloadMgrWnd::~CRecPlaybackDownloadMgrWnd() { m_pTab->m_fnDownloadProgress = nullptr; }

void CRecPlaybackDownloadMgrWnd::InitWindow() {
    if (m_strPlayerDir.empty()) m_strPlayerDir = CPaintManagerUI::GetInstancePath().GetData();
    m_pTab->m_fnDownloadProgress = [this](uint32_t id) { OnDownloadProgress(id); };
    OnDownloadProgress(0);
}

void CRecPlaybackDownloadMgrWnd::OnDownloadProgress(uint32_t) {
    auto* list = static_cast<CContainerUI*>(m_PaintManager.FindControl(kList));
    if (!list) return;
    list->RemoveAll();
    for (const TRecDownloadTask& t : m_pTab->Records().m_vecDownloadTask) {
        if (t.m_nState == 0 || t.m_nState == 4) continue;
        const std::string id = std::to_string(t.m_dwTaskId);
        auto* row = new CHorizontalLayoutUI;
        row->SetName(("downloadrow" + id).c_str());
        row->SetFixedHeight(24);
        row->SetChildPadding(6);
        auto label = [&](const std::string& name, const std::string& text, int width) {
            auto* l = new CLabelUI;
            l->SetName(name.c_str());
            l->SetText(text.c_str());
            if (width) l->SetFixedWidth(width);
            row->Add(l);
        };
        label("downloadcamera" + id, t.m_strCameraName, 120);
        label("downloadrange" + id, RangeText(t.m_dwStartTime, t.m_dwEndTime), 300);
        label("downloadstatus" + id, StatusText(t), 0);
        auto* bar = new CProgressUI;
        bar->SetName(("downloadprogress" + id).c_str());
        bar->SetFixedWidth(140);
        bar->SetValue(t.m_nProgress);
        bar->SetText((std::to_string(t.m_nProgress) + "%").c_str());
        row->Add(bar);
        auto button = [&](const std::string& name, const char* text, bool enabled) {
            auto* b = new CButtonUI;
            b->ApplyAttributeList(m_PaintManager.GetDefaultAttributeList("Button"));
            b->SetName(name.c_str());
            b->SetText(text);
            b->SetFixedWidth(80);
            b->SetEnabled(enabled);
            row->Add(b);
        };
        button("downloadplay" + id, "StrNum='50027'", t.m_nState == 3);
        button("downloadremove" + id, "StrNum='50026'", true);
        list->Add(row);
    }
}

bool CRecPlaybackDownloadMgrWnd::OpenTaskFile(uint32_t taskId) {
    const TRecDownloadTask* t = m_pTab->Records().FindDownloadTask(taskId);
    if (!t || t->m_nState != 3) return false;
    if (m_bEmbeddedRun) {
        MessageBoxA(m_hWnd, CPaintManagerUI::GetLangString(50226), "Corvane Desk", MB_TASKMODAL | MB_OK);
        return false;
    }
    // The file name is one argument of the player however it is spelt.
    std::string dir = m_strPlayerDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return SpawnWithArguments(dir + "recplayer", {t->m_strFilePath});
}

void CRecPlaybackDownloadMgrWnd::RemoveTask(uint32_t taskId) {
    TRecDownloadTask* t = m_pTab->Records().FindDownloadTask(taskId);
    if (!t) return;
    const bool running = t->m_nState == 2;
    if (running) {
        t->m_nState = 5;
        m_pTab->DownloadTool().StopFtpUdpDownload();
    }
    m_pTab->Records().RemoveDownloadTask(taskId);
    if (running) m_pTab->StartNextRecDownload(0);
    OnDownloadProgress(0);
}

void CRecPlaybackDownloadMgrWnd::Notify(TNotifyUI& msg) {
    if (msg.sType != "bn_click" || !msg.pSender) return;
    const std::string name = msg.pSender->GetName().GetData();
    if (uint32_t id = IdOf(name, "downloadplay"))
        OpenTaskFile(id);
    else if (uint32_t rid = IdOf(name, "downloadremove"))
        RemoveTask(rid);
    else if (name == "closebtn")
        Close(IDOK);
}
