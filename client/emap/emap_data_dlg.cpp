/*
 * Runs a long job on a worker thread while the dialog stays usable, and brings its rows, count and
 * result back to the UI thread. A derived dialog's `OnBegin` passes its work to `StartWorker`; the
 * work calls `Row`, which queues text under a lock and posts a message, and a last message leads
 * to `OnWorkerEnd`. Two states matter: `m_bRunning` is the permission to go on, which the worker
 * reads through `Row`, while a joinable `m_thread` means a run that the UI thread has not yet
 * collected. Controls are touched on the UI thread only.
 */
#include "client/emap/emap_data_dlg.h"

#include <cstdio>

#include "client/emap/emap_find_control.h"
#include "client/uikit/drag_windows.h"
#include "compat/uitk/button.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/label.h"
#include "compat/uitk/list.h"
#include "compat/uitk/notify_types.h"
#include "compat/win32/win32.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr UINT kTaskModal = 0x2000, kYesNo = 0x0004, kFileMustExist = 0x1000, kHideReadOnly = 0x0004;
constexpr int kBusyFrames = 8;
constexpr int kDetailMargin = 49;
const char kCollapsed[] = "\xE2\x96\xBC", kExpanded[] = "\xE2\x96\xB2";

}  // namespace

CEMapDataDlgUI::CEMapDataDlgUI(CNCDataEMapManagerEx* manager, bool forImport, TEMapDataDlgEnv env)
    : m_pManager(manager),
      m_env(std::move(env)),
      m_bImport(forImport),
      m_pszPart(forImport ? "EMapLoadData" : "EMapLoadExportData") {
    On(uinotify::kBnClick, "emap_data_close", [this](TNotifyUI&) { CloseWith(1); });
    On(uinotify::kBnClick, "closebtn", [this](TNotifyUI&) { CloseWith(2); });
    On(uinotify::kBnClick, "emap_data_detail", [this](TNotifyUI&) { ToggleDetail(); });
    // `m_bStarted` is set only after all controls were found, so a run can't begin on a dialog
    // with an incomplete skin.
    On(uinotify::kBnClick, "emap_data_begin", [this](TNotifyUI&) {
        if (m_bStarted) OnBegin();
    });
    On(uinotify::kBnClick, "emap_data_browser", [this](TNotifyUI&) { OnBrowse(); });
}

// The worker holds `this`, and destroying a joinable `std::thread` ends the program, so it must be
// joined first.
CEMapDataDlgUI::~CEMapDataDlgUI() { StopWorker(); }

void CEMapDataDlgUI::InitWindow() {
    CControlUI* part = nullptr;
    FindSubControlByNameStr(&m_PaintManager, m_pszPart, nullptr, &part);
    const std::string title = std::string(m_pszPart) + "_name";
    CControlUI* found[8] = {};
    // The order is tied to the indexes used below. A control of the wrong type casts to null and
    // counts as missing; the start button, index 7, is only checked for presence.
    const char* names[8] = {"emap_data_detail", "emap_data_name", "emap_data_sum",         "emap_data_export",
                            "emapex_list_data", "emap_data_wait", "emap_data_load_status", "emap_data_begin"};
    for (int i = 0; part && i < 8; ++i) FindSubControlByNameStr(&m_PaintManager, names[i], part, &found[i]);
    m_pDetail = dynamic_cast<CButtonUI*>(found[0]);
    m_pName = dynamic_cast<CEditUI*>(found[1]);
    m_pSum = dynamic_cast<CLabelUI*>(found[2]);
    m_pDone = dynamic_cast<CLabelUI*>(found[3]);
    m_pList = dynamic_cast<CListUI*>(found[4]);
    m_pWait = found[5];
    m_pStatus = dynamic_cast<CLabelUI*>(found[6]);
    if (!part || !m_pDetail || !m_pName || !m_pSum || !m_pDone || !m_pList || !m_pWait || !m_pStatus || !found[7]) {
        NcLogError("%s: the skin lacks one of the dialog's controls", GetWindowClassName());
        return;
    }
    SetShown(m_pszPart, true);
    SetShown(title.c_str(), true);
    // The shared skin is sized for its largest part; the dialog starts with its list folded away.
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_strDetailText = m_pDetail->GetText().GetData();
    m_pDetail->SetText((m_strDetailText + kCollapsed).c_str());
    m_pName->SetReadOnly(true);
    m_bStarted = true;
}

void CEMapDataDlgUI::ToggleDetail() {
    if (!m_bStarted) return;
    RECT wnd{}, button = m_pDetail->GetPos();
    ::GetWindowRect(m_hWnd, &wnd);
    POINT bottom{0, button.bottom};
    ::ClientToScreen(m_hWnd, &bottom);
    // The state is measured, not stored. With the button ending 110 pixels below the window's top,
    // height 143 leaves 33, which is folded, and height 328 leaves 218, which is expanded.
    const bool expanded = wnd.bottom - bottom.y > kDetailMargin;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, kWidth, expanded ? kHeight : kExpandedHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pDetail->SetText((m_strDetailText + (expanded ? kCollapsed : kExpanded)).c_str());
}

void CEMapDataDlgUI::OnBrowse() {
    if (!m_bStarted || IsRunning()) return;
    // The filter's parts are separated by backslashes in the language table.
    std::string filter = LangStr(41126);
    // Doubled backslashes shrink to one before each becomes a null character; otherwise a pair
    // would make an empty part and end the filter early.
    for (size_t at; (at = filter.find("\\\\")) != std::string::npos;) filter.erase(at, 1);
    for (char& c : filter)
        if (c == '\\') c = '\0';
    // Together with the string's own terminator this gives the double null that closes a filter
    // list.
    filter.push_back('\0');
    CFileDialogST chooser(m_bImport, "*.vxm", "", kFileMustExist | kHideReadOnly, filter.c_str(), m_hWnd);
    // A cancelled chooser leaves the former path, list and status as they were.
    if (chooser.DoModal() != 1) return;
    m_strPackage = chooser.GetPathName();
    m_pName->SetText(m_strPackage.c_str());
    m_pDone->SetText("");
    ClearList();
    SetStatus(m_bImport ? LangStr(40128) : LangStr(40129));
}

void CEMapDataDlgUI::StartWorker(std::function<bool()> work) {
    if (IsRunning()) return;
    // Set before the thread starts, or the first `Row` could return false and stop the work at
    // once.
    m_bRunning = true;
    const HWND wnd = m_hWnd;
    try {
        m_thread = std::thread([this, wnd, work = std::move(work)] {
            const bool ok = work();
            ::PostMessageA(wnd, WM_EMAP_DATA_END, ok ? 1 : 0, ok ? 1 : 0);
        });
    } catch (const std::system_error&) {
        m_bRunning = false;
        NcLogError("%s: no worker thread could be made", GetWindowClassName());
        // Without a thread no end message will come, so the failure is reported directly.
        OnWorkerEnd(false);
        return;
    }
    ShowBusy(true);
}

void CEMapDataDlgUI::StopWorker() {
    // Work that heeds the result of `Row` stops at its next row; the join blocks the UI thread
    // until then.
    m_bRunning = false;
    // The worker posts and never waits for the UI thread, so it ends by itself.
    if (m_thread.joinable()) m_thread.join();
}

bool CEMapDataDlgUI::StopRun() {
    if (!IsRunning()) return false;
    StopWorker();
    // The busy picture is not hidden here: the next busy tick finds `m_bRunning` false and does
    // it.
    OnWorkerEnd(false);
    return true;
}

bool CEMapDataDlgUI::Row(const std::string& text, int count) {
    {
        std::lock_guard<std::mutex> hold(m_rowLock);
        m_rows.emplace_back(text, count);
    }
    ::PostMessageA(m_hWnd, WM_EMAP_DATA_ITEM, 0, 0);
    return m_bRunning;
}

void CEMapDataDlgUI::DrainRows() {
    std::vector<std::pair<std::string, int>> rows;
    {
        std::lock_guard<std::mutex> hold(m_rowLock);
        // Swapping keeps the lock short, so the worker isn't held up while the list is filled. One
        // message may take several rows; the messages left over then find an empty queue.
        rows.swap(m_rows);
    }
    for (auto& [text, count] : rows) {
        AddRow(text);
        ShowCount(m_pDone, count);
    }
}

LRESULT CEMapDataDlgUI::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM, BOOL& handled) {
    if (msg == WM_EMAP_DATA_ITEM) {
        DrainRows();
    } else if (msg == WM_EMAP_DATA_END) {
        // Only the end of the worker that runs now counts; one that was stopped was joined.
        if (!m_thread.joinable()) return 0;
        m_thread.join();
        m_bRunning = false;
        // Rows still queued must be shown before `OnWorkerEnd`, which may clear the list; drained
        // later, they would reappear in it.
        DrainRows();
        ShowBusy(false);
        OnWorkerEnd(wParam == 1);
    } else if (msg == WM_TIMER && wParam == kTimerBusy) {
        OnBusyTimer();
    } else {
        handled = FALSE;
    }
    return 0;
}

void CEMapDataDlgUI::ShowCount(CLabelUI* label, int n) {
    char text[32];
    // The prefix takes 8 characters and an int at most 11, so 32 bytes are enough.
    snprintf(text, sizeof text, "{y 4}{n}%d", n);
    if (label) label->SetText(text);
}

void CEMapDataDlgUI::SetStatus(const char* text) {
    if (!m_pStatus) return;
    m_pStatus->SetVisible(false);
    m_pStatus->SetText(text);
    m_pStatus->SetVisible(true);
}

void CEMapDataDlgUI::ClearList() {
    if (m_pList) m_pList->RemoveAll();
}

void CEMapDataDlgUI::AddRow(const std::string& text) {
    if (!m_pList) return;
    auto* row = new CListTextElementUI;
    m_pList->Add(row);
    row->SetText(0, text.c_str());
}

void CEMapDataDlgUI::ShowBusy(bool on) {
    if (!m_pWait) return;
    if (on) {
        m_nBusyFrame = 1;
        m_pWait->SetBkImage("Progress1.png");
        m_pWait->SetVisible(true);
        ::SetTimer(m_hWnd, kTimerBusy, kBusyMs, nullptr);
    } else {
        ::KillTimer(m_hWnd, kTimerBusy);
        m_pWait->SetVisible(false);
        m_pWait->SetBkImage("");
    }
}

void CEMapDataDlgUI::OnBusyTimer() {
    if (!m_bRunning) {
        ShowBusy(false);
        return;
    }
    // Frames run from 1 to 8: 7 gives 7 % 8 + 1 = 8, and 8 gives 0 + 1 = 1.
    m_nBusyFrame = m_nBusyFrame % kBusyFrames + 1;
    char image[32];
    snprintf(image, sizeof image, "Progress%d.png", m_nBusyFrame);
    m_pWait->SetBkImage(image);
}

void CEMapDataDlgUI::Say(const char* text, const char* caption) {
    if (m_env.message)
        m_env.message(text, caption);
    else
        ShowMessage(text, caption, kTaskModal);
}

bool CEMapDataDlgUI::Ask(const char* text, const char* caption) {
    if (m_env.confirm) return m_env.confirm(text, caption);
    return ShowMessage(text, caption, kTaskModal | kYesNo) == IDYES;
}
