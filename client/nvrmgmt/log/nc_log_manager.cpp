/*
 * Searches an NVR's log, shows it a page at a time and exports it to a text file. One query,
 * m_tQuery, serves both jobs: a click fills and sends it, OnQueryRes takes the answer and moves
 * the page number, and OnRows hands the rows to the list or to the export file, as m_bListMode
 * says. An export is driven by its own rows: each chunk written sends the query for the next until
 * the last page. InitWindow registers the window with the manager's dispatchers before the first
 * request, and OnPreClose takes it off again.
 */
#include "client/nvrmgmt/log/nc_log_manager.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"
#include "client/uikit/calendar.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/combo_items.h"
#include "client/nvrmgmt/admin/manager_wnd.h"
#include "compat/uitk/notify_types.h"
#include "compat/win32/win32_shell.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_wm.h"
#include "client/core/shared_records.h"

namespace {

constexpr char kUserCombo[] = "UserCombo", kTypeCombo[] = "LogTypeCombo", kSpanCombo[] = "SearchTimeCombo",
               kMonth[] = "LogMgrMonthCtrl", kTime[] = "LogMgrTimeCtrl", kOrder[] = "ShowUpTimeCheckBtn",
               kSearch[] = "SearchBtn", kFirst[] = "FirstPageBtn", kPrev[] = "PreviousPageBtn", kNext[] = "NextPageBtn",
               kLast[] = "EndPageBtn", kPageNum[] = "PageNumEdit", kList[] = "LogSearchResult",
               kHeader[] = "LogInfoListHeader", kClose[] = "NcLogMgrClosebtn", kCancel[] = "CancelBtn",
               kExport[] = "DownloadBtn", kProgress[] = "DownloadProg", kWait[] = "WaitLabel",
               kProLabel[] = "DownloadProLabel";
const char* const kPageBtns[] = {kFirst, kPrev, kNext, kLast};

// Results as they arrive in the low word of wParam. kTimeout and kRefused are treated alike
// wherever they are tested.
constexpr uint32_t kOk = 0, kTimeout = 1, kRefused = 51;
// "DownloadBtn" while an export runs (stop) and when none runs (start).
constexpr int kTxtStopExport = 30047, kTxtExport = 30048, kTxtExportFailed = 38208;
// The code that lets a refused or timed-out log query go on, provided the NVR's version is at
// least kToleratedFrom.
constexpr uint32_t kTolerated = 49004;
constexpr uint16_t kToleratedFrom = 10242, kUserList20From = 5120;
constexpr uint32_t kUsersWarnFrom = 66, kUserSlotSkip = 65;
constexpr uint32_t kManyEntries = 2000;
constexpr int kRowHeight = 25, kItemHeight = 20, kHeaderWidth = 1200, kFrames = 8;
constexpr WPARAM kClosed = 1;
// Spans in seconds, longest first: 259200 is three days, 3600 one hour. FillCombos pairs them by
// index with kSpanTexts, so an entry added to one needs its partner in the other and a matching
// kSpans.
constexpr uint32_t kSpanSeconds[] = {259200, 172800, 86400, 72000, 57600, 43200, 28800, 14400, 7200, 3600};
constexpr int kSpanTexts[] = {38012, 38013, 38014, 38015, 38016, 38017, 38018, 38019, 38020, 38021};
constexpr int kTypeFilterTexts[] = {38022, 38000, 38001, 38003, 38004, 38005};
// Paired by index with kTypeFilterTexts. The tags skip 3, so a tag cannot be taken from an item's
// position.
constexpr uint32_t kTypeFilterTags[] = {0, 1, 2, 4, 5, 6};
constexpr int64_t kDefaultBack = 259200;
constexpr size_t kSaveNameMax = 20800;

// The region edition's switch: "EditionB" of "cfg.ini" section "stream" beside the program.
bool RegionEditionSwitch() {
    char exe[1024] = {};
    const DWORD n = ::GetModuleFileNameA(GetOwnModuleHandle(), exe, sizeof exe);
    // A return equal to the buffer size means the path was cut, and a cut path would look for
    // cfg.ini in the wrong place.
    if (n == 0 || n >= sizeof exe) return false;
    std::string cfg(exe);
    // Keeps the path up to and including the last slash: "/opt/app/prog" gives "/opt/app/cfg.ini".
    // With no slash, npos + 1 wraps to 0 and the bare file name is left.
    cfg = cfg.substr(0, cfg.find_last_of('/') + 1) + "cfg.ini";
    return ::GetPrivateProfileIntA("stream", "EditionB", 0, cfg.c_str()) != 0;
}

// The tag is what the query is built from: ComboTag reads it back from the selected item, whatever
// text is shown.
void AddItem(CComboUI* combo, const std::string& text, uint32_t tag) {
    AddComboItem(combo, text, tag)->SetFixedHeight(kItemHeight);
}

void AddNumbered(CComboUI* combo, int number, uint32_t tag) {
    char text[32];
    // The item holds a reference to the text, not the text itself, so a language change needs only
    // a repaint of the combo and no refill.
    std::snprintf(text, sizeof text, "StrNum='%d'", number);
    AddItem(combo, text, tag);
}

// The export file's texts are Chinese, traditional Chinese or English, as the export's log
// language is: English for every client language but the two Chinese ones.
TLogText ExportText() {
    const int language = CPaintManagerUI::GetLanguage();
    // The language is captured once per call, so the entries of one chunk share it. A number
    // without a text gives an empty string.
    return [language](CTextNo n) {
        const char* t = CPaintManagerUI::GetLangStringIn(language, n.Number());
        return std::string(t ? t : "");
    };
}

}  // namespace

CNcLogManager::CNcLogManager(TNcLogManagerEnv env, uint8_t insId) : m_env(std::move(env)), m_byInsId(insId) {
    On(uinotify::kBnClick, kClose, [this](TNotifyUI&) { CloseWith(kClosed); });
    On(uinotify::kBnClick, kCancel, [this](TNotifyUI&) { CloseWith(kClosed); });
    // Only a click arms the message about many entries. The Search that follows a language change
    // does not, so the user is not told again about the same result.
    On(uinotify::kBnClick, kSearch, [this](TNotifyUI&) {
        Search();
        m_bFirstResult = true;
    });
    On(uinotify::kBnClick, kFirst, [this](TNotifyUI&) { Page(kOpFirst); });
    On(uinotify::kBnClick, kPrev, [this](TNotifyUI&) { Page(kOpPrevious); });
    On(uinotify::kBnClick, kNext, [this](TNotifyUI&) { Page(kOpNext); });
    On(uinotify::kBnClick, kLast, [this](TNotifyUI&) { Page(kOpLast); });
    On(uinotify::kBnClick, kExport, [this](TNotifyUI&) { OnExportBtn(); });
    On(uinotify::kCtrlnTimer, kProgress, [this](TNotifyUI& m) {
        if (m.wParam == kTimerSpinner) Spin();
    });
}

// An export may still be running when the window goes, so its file is closed here. Without an open
// file this does nothing.
CNcLogManager::~CNcLogManager() { CloseExportFile(); }

void CNcLogManager::Message(const char* text) {
    const std::string t = text;
    if (m_env.message)
        m_env.message(t);
    else
        ShowMessage(t.c_str(), LangStr(37999), MB_OK | 0x2000);
}

// Registering asks the environment for the manager, unregistering uses the one remembered from
// then. So the window is taken off the same dispatchers it was put on, even if the environment now
// returns another manager or none. A second Register(false) finds null and does nothing.
void CNcLogManager::Register(bool on) {
    IManagerDisp* m = on ? (m_env.manager ? m_env.manager() : nullptr) : m_pRegManager;
    if (!m) return;
    SetDispatchersWnd(m_hWnd, on, m, m->GetNVRDisp(), m->GetUserDisp(), m->GetLogDisp());
    m_pRegManager = on ? m : nullptr;
}

// The order matters: the version is read before FillCombos, which picks the source of the users by
// it, and the window is registered before the users are requested, so that the answer has
// somewhere to go. Without a manager the window stays unfilled.
void CNcLogManager::InitWindow() {
    IManagerDisp* m = m_env.manager ? m_env.manager() : nullptr;
    if (!m) return;
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    m_wVersion = lib ? lib->GetNvrVersion() : 0;
    if (CControlUI* b = m_PaintManager.FindControl(kExport)) b->SetEnabled(false);
    FillCombos();
    // Moves the start date back by three days, the length of the first span, which is the one
    // selected at opening.
    if (auto* month = Ctl<CCMonthUI>(kMonth)) month->SetTime(month->GetTime() - kDefaultBack);
    ResetView();
    Register(true);
    for (const char* c : {kUserCombo, kTypeCombo, kSpanCombo})
        if (auto* combo = Ctl<CComboUI>(c)) combo->SelectItem(0);
    IUserDisp* users = m->GetUserDisp();
    const bool v20 = m_wVersion >= kUserList20From;
    // A missing user dispatcher counts as a failed request and ends in the same message.
    const int rc = !users ? -1 : v20 ? users->GetAllUserBaseInfo20() : users->GetAllUser();
    if (rc != 0) Message(v20 ? LangStr(38024) : LangStr(38023));
}

bool CNcLogManager::OnPreClose() {
    Register(false);
    return true;
}

// The callback comes last, after the base class is done with the window, and no member is used
// once it returns.
void CNcLogManager::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    if (m_env.closed) m_env.closed();
}

void CNcLogManager::OnNvrDisconnected(uint8_t insId) {
    if (insId != m_byInsId) return;
    CloseWith(kClosed);
}

void CNcLogManager::FillCombos() {
    if (auto* span = Ctl<CComboUI>(kSpanCombo)) {
        span->RemoveAll();
        for (size_t i = 0; i < kSpans; i++) AddNumbered(span, kSpanTexts[i], kSpanSeconds[i]);
    }
    if (auto* type = Ctl<CComboUI>(kTypeCombo)) {
        type->RemoveAll();
        for (size_t i = 0; i < sizeof kTypeFilterTags / sizeof kTypeFilterTags[0]; i++)
            AddNumbered(type, kTypeFilterTexts[i], kTypeFilterTags[i]);
    }
    FillUserCombo();
}

// Rebuilds the whole combo each time, since OnUsers calls it again after every user notice. Two
// fixed entries come first, then the named users, then the unauthorized entry. The selection goes
// back to the first entry with each rebuild.
void CNcLogManager::FillUserCombo() {
    auto* combo = Ctl<CComboUI>(kUserCombo);
    if (!combo) return;
    combo->RemoveAll();
    AddNumbered(combo, 38010, kLogAllUsers);
    AddNumbered(combo, 38011, kLogPlatformUser);
    if (m_wVersion >= kUserList20From) {
        // Tests the count announced by the reply, not the number of users received so far.
        if (m_dwUserCount >= kUsersWarnFrom) Message(LangStr(38025));
        for (const TNvrUser& u : m_vUsers)
            if (u.id != kUserSlotSkip) AddItem(combo, u.name, u.id);
    } else if (CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr) {
        // NVRs before version 5120: the users the library's cache holds.
        const uint32_t count = std::min<uint32_t>(lib->GetUserCount(), kNvrUserSlots);
        // The cache's count is capped at kNvrUserSlots, and an index for which the cache returns
        // no user is passed over.
        for (uint32_t i = 0; i < count; i++) {
            TNcUserBase u{};
            if (lib->GetUserBaseByIndex(i, &u))
                AddItem(combo, std::string(u.szUserName, strnlen(u.szUserName, sizeof u.szUserName)), u.UserId);
        }
    }
    AddNumbered(combo, 38026, kLogUnauthorized);
    combo->SelectItem(0);
}

// The list comes in two steps. The reply announces the count in its first byte and empties the old
// list; the notices that follow each carry their own record count in that byte and add to the
// list. Older NVRs are ignored here because their users come from the library's cache. A timeout
// or refusal leaves the list as it was.
void CNcLogManager::OnUsers(uint32_t result, const uint8_t* rec, bool notice) {
    if (m_wVersion < kUserList20From) return;
    if (result == kTimeout || result == kRefused) return Message(LangStr(38028));
    if (result != kOk || !rec) return;
    if (!notice) {
        m_dwUserCount = rec[0];
        m_vUsers.clear();
        return;
    }
    // The library relays a notice only when its length holds its records.
    const size_t len = 1 + size_t(rec[0]) * kNvrUserRecLen;
    // Users beyond kNvrUserSlots are dropped, so the list stays bounded however many notices come.
    for (const TNvrUser& u : ParseNvrUsers(rec, len))
        if (m_vUsers.size() < kNvrUserSlots) m_vUsers.push_back(u);
    FillUserCombo();
}

void CNcLogManager::ResetView() {
    if (auto* span = Ctl<CComboUI>(kSpanCombo)) span->SelectItem(0);
    SetShown(kProgress, false);
    EnablePaging(false);
    SetTextOf(kPageNum, "0/0");
    if (auto* list = Ctl<CListUI>(kList)) list->RemoveAll();
    m_vRows.clear();
    m_vCells.clear();
}

void CNcLogManager::EnablePaging(bool on) {
    for (const char* b : kPageBtns)
        if (CControlUI* c = m_PaintManager.FindControl(b)) c->SetEnabled(on);
}

// Clears *ok when nothing is selected but never sets it, so a caller can read several combos and
// test the flag once. The return value alone cannot tell, because 0 is also a real tag, that of
// the first type filter.
uint32_t CNcLogManager::ComboTag(const char* name, bool* ok) {
    auto* combo = Ctl<CComboUI>(name);
    const int sel = combo ? combo->GetCurSel() : -1;
    CControlUI* item = sel >= 0 ? combo->GetItemAt(sel) : nullptr;
    if (!item) *ok = false;
    return item ? uint32_t(item->GetTag()) : 0;
}

// Reads the filter from the controls as they stand now. If any of the three combos has no
// selection it returns false before m_tQuery is touched, so the previous query survives.
bool CNcLogManager::BuildQuery() {
    bool ok = true;
    TLogFilter f;
    f.userTag = ComboTag(kUserCombo, &ok);
    f.typeTag = ComboTag(kTypeCombo, &ok);
    f.span = ComboTag(kSpanCombo, &ok);
    if (!ok) return false;
    auto* order = Ctl<CCheckButtonUI>(kOrder);
    f.newestFirst = order && order->GetCheck();
    // The date comes from one control and the time of day from another. Each is split in local
    // time, and nvrTime joins the two into the NVR's start time.
    std::tm day{}, tod{};
    if (auto* month = Ctl<CCMonthUI>(kMonth)) {
        const time_t t = time_t(month->GetTime());
        localtime_r(&t, &day);
    }
    if (auto* time = Ctl<CDuiTimeCtrl>(kTime)) {
        const time_t t = time_t(time->GetTime());
        localtime_r(&t, &tod);
    }
    f.start = m_env.nvrTime ? m_env.nvrTime(day, tod) : 0;
    f.now = m_env.nvrNow ? m_env.nvrNow() : uint32_t(::time(nullptr));
    // BuildLogQuery returns a new query, so the language is carried over by hand. Callers set
    // index, count and their own language after this call; set earlier, they would be overwritten.
    const uint8_t language = m_tQuery.language;
    m_tQuery = BuildLogQuery(f);
    m_tQuery.language = language;
    return true;
}

// False covers a missing manager, a missing log dispatcher and a request the dispatcher turned
// down. Callers cannot tell these apart.
bool CNcLogManager::Send() {
    IManagerDisp* m = m_env.manager ? m_env.manager() : nullptr;
    ILogDisp* log = m ? m->GetLogDisp() : nullptr;
    const std::vector<uint8_t> body = m_tQuery.Bytes();
    return log && log->QueryLog(body.data()) == 0;
}

void CNcLogManager::Search() {
    if (auto* list = Ctl<CListUI>(kList)) list->RemoveAll();
    SetTextOf(kPageNum, "0/0");
    if (!BuildQuery()) return;
    // Set before the query is sent, because OnQueryRes and OnRows drop whatever arrives while this
    // is false.
    m_bQuerying = true;
    m_bListMode = true;
    m_tQuery.index = 0;
    m_tQuery.count = kLogPageSize;
    m_tQuery.language = SearchLogLanguage(CPaintManagerUI::GetLanguage());
    m_ePending = kOpSearch;
    EnablePaging(false);
    // Search stays disabled until rows or a refusal arrive, so a second click cannot replace
    // m_tQuery while its answer is under way.
    if (CControlUI* s = m_PaintManager.FindControl(kSearch)) s->SetEnabled(false);
    HoldExportForList();
    if (!Send()) {
        Message(LangStr(38027));
        if (CControlUI* s = m_PaintManager.FindControl(kSearch)) s->SetEnabled(true);
        ReleaseExportHold();
    }
}

// The manager has one query on its way at a time and its rows carry no query of their own: an
// export started while the list's rows are still coming would write them as its first chunk.
void CNcLogManager::HoldExportForList() {
    if (CControlUI* b = m_PaintManager.FindControl(kExport)) b->SetEnabled(false);
}

// Export comes back only if the last result had entries; with a total of 0 the button stays
// disabled.
void CNcLogManager::ReleaseExportHold() {
    if (CControlUI* b = m_PaintManager.FindControl(kExport)) b->SetEnabled(m_dwTotal != 0);
}

LRESULT CNcLogManager::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT r = CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    for (const char* c : {kUserCombo, kTypeCombo, kSpanCombo})
        if (CControlUI* combo = m_PaintManager.FindControl(c)) combo->Invalidate();
    CControlUI* list = m_PaintManager.FindControl(kList);
    // A new search here would overwrite m_tQuery and switch to list mode, both of which the
    // running export still needs. So the list is only repainted.
    if (m_bExporting) {
        if (list) list->Invalidate();
        return r;
    }
    // The rows' type, level and user texts and the NVR's contents come in the new language.
    if (!m_vRows.empty()) Search();
    return r;
}

// Pages count from 1, the query's index counts entries from 0. From page 3, previous starts at 1 *
// kLogPageSize, which is page 2, and next at 3 * kLogPageSize, which is page 4. The tests for
// small values keep the unsigned subtractions from wrapping. The rest of the query stays as last
// built, so changed controls have no effect on paging.
void CNcLogManager::Page(EPending op) {
    switch (op) {
        case kOpFirst: m_tQuery.index = 0; break;
        case kOpPrevious: m_tQuery.index = m_dwCurPage >= 2 ? (m_dwCurPage - 2) * kLogPageSize : 0; break;
        case kOpNext: m_tQuery.index = m_dwCurPage * kLogPageSize; break;
        case kOpLast: m_tQuery.index = m_dwPageCount ? (m_dwPageCount - 1) * kLogPageSize : 0; break;
        default: return;
    }
    // The page number is not changed yet. OnQueryRes does that once the NVR has answered, using
    // the move noted here.
    m_ePending = op;
    m_bQuerying = true;
    m_bListMode = true;
    HoldExportForList();
    if (!Send()) {
        Message(LangStr(38027));
        ReleaseExportHold();
    }
}

// The first of two answers to a query: it accepts or refuses, and the rows come separately to
// OnRows. Answers that arrive while no query is open are ignored.
void CNcLogManager::OnQueryRes(uint32_t result, uint32_t code) {
    if (!m_bQuerying) return;
    if (result == kRefused || result == kTimeout) {
        m_bQuerying = false;
        if (code == kTolerated && m_wVersion >= kToleratedFrom) {
            // The query stays open and its rows are still awaited. For the list, the page number
            // moves on below as after a normal answer.
            m_bQuerying = true;
            if (!m_bListMode) return;
        } else {
            if (!m_bListMode) {
                CloseExportFile();
                m_bExporting = false;
            } else {
                ReleaseExportHold();
            }
            ResetView();
            if (CControlUI* s = m_PaintManager.FindControl(kSearch)) s->SetEnabled(true);
            return;
        }
    }
    // An export's chunks fall to the default, so the page number of the list stays put while they
    // come in.
    switch (m_ePending) {
        case kOpSearch:
        case kOpFirst: m_dwCurPage = 1; break;
        case kOpPrevious: m_dwCurPage = m_dwCurPage > 1 ? m_dwCurPage - 1 : 1; break;
        // Held at the last page: next on page 5 of 5 stays at 5.
        case kOpNext: m_dwCurPage = std::min(m_dwCurPage + 1, m_dwPageCount); break;
        case kOpLast: m_dwCurPage = m_dwPageCount; break;
        default: break;
    }
}

// Without an export running, 0/0 and 1/1 disable all four buttons, 1/5 leaves next and last, 5/5
// leaves first and previous, and 3/5 enables all. A page count of 0 also disables the export.
void CNcLogManager::UpdatePaging() {
    auto enable = [this](const char* name, bool on) {
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetEnabled(on);
    };
    const bool idle = !m_bExporting;
    if (m_dwCurPage <= 1 && m_dwPageCount <= 1) {
        EnablePaging(false);
        if (m_dwPageCount == 0) enable(kExport, false);
    } else if (m_dwCurPage == 1 && idle) {
        enable(kFirst, false);
        enable(kPrev, false);
        enable(kNext, true);
        enable(kLast, true);
    } else if (m_dwCurPage == m_dwPageCount) {
        enable(kFirst, true);
        enable(kPrev, true);
        enable(kNext, false);
        enable(kLast, false);
    } else {
        EnablePaging(true);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%u/%u", m_dwCurPage, m_dwPageCount);
    SetTextOf(kPageNum, text);
}

// All cells are computed before any row is added, because the rows carry no text and the list asks
// GetItemText for it by position. Row i of the list must therefore match entry i of m_vCells.
void CNcLogManager::RebuildList() {
    auto* list = Ctl<CListUI>(kList);
    if (!list) return;
    list->RemoveAll();
    m_vCells.clear();
    const TLogText text = [](CTextNo n) { return std::string(LangStrOf(n)); };
    for (const TNvrLogEntry& e : m_vRows) {
        const std::tm t = m_env.splitNvrTime ? m_env.splitNvrTime(e.time) : std::tm{};
        // Six cells in column order. GetItemText checks subItem against the same 6, so a new
        // column has to change both.
        m_vCells.push_back({LogTypeIcon(e.type), LogTypeText(e.type, text), LogUserText(e.user, text),
                            LogLevelText(e.level, text), LogTimeText(t), e.content});
    }
    list->SetTextCallback(this);
    for (size_t i = 0; i < m_vRows.size(); i++) {
        auto* row = new CListTextElementUI;
        row->SetFixedHeight(kRowHeight);
        list->Add(row);
    }
}

const char* CNcLogManager::GetItemText(CControlUI* list, int item, int subItem) {
    // The list asks with itself or with one of its rows.
    CControlUI* mine = m_PaintManager.FindControl(kList);
    bool ours = false;
    for (CControlUI* c = list; c && !ours; c = c->GetParent()) ours = c == mine;
    if (!ours || item < 0 || size_t(item) >= m_vCells.size() || subItem < 0 || subItem >= 6) return "";
    // The pointer leads into m_vCells and holds only until the cells are next cleared or rebuilt.
    return m_vCells[size_t(item)][size_t(subItem)].c_str();
}

// The second answer to a query. A failed result arrives as null and is dropped. The entry count is
// read at byte 4 and capped at kLogPageSize before the length is computed, so at most one page of
// entries is parsed.
void CNcLogManager::OnRows(const uint8_t* rec) {
    if (!m_bQuerying || !rec) return;
    uint32_t total = 0;
    std::vector<TNvrLogEntry> rows;
    // The library relays a result only when its length holds its entries.
    const uint32_t n = LoadLe32(rec + 4);
    ParseLogRows(rec, kLogRowsHead + size_t(std::min<uint32_t>(n, kLogPageSize)) * kLogEntryLen, &total, &rows);
    m_dwTotal = total;
    m_dwPageCount = LogPageCount(total);
    // OnQueryRes has already set page 1 for a search; an empty result puts it back so that the
    // display reads 0/0.
    if (total == 0) m_dwCurPage = 0;
    if (m_bListMode) {
        m_vRows = rows;
        EnablePaging(false);
        SetTextOf(kPageNum, "0/0");
        if (CControlUI* s = m_PaintManager.FindControl(kSearch)) s->SetEnabled(true);
        if (CControlUI* b = m_PaintManager.FindControl(kExport)) b->SetEnabled(total != 0);
        RebuildList();
        UpdatePaging();
        if (LastLogPage(m_tQuery.index, total)) {
            m_bQuerying = false;
            m_bListMode = true;
        }
    } else {
        // The chunk may replace m_vRows because the visible list draws from m_vCells, which an
        // export's chunk does not touch.
        m_vRows = rows;
        WriteChunk();
    }
    if (m_dwPageCount == 0)
        Message(LangStr(38030));
    else if (auto* header = Ctl<CListHeaderUI>(kHeader))
        header->SetFixedWidth(kHeaderWidth);
    if (total >= kManyEntries && m_bFirstResult) {
        // Cleared before the message, so that rows handled while it is shown cannot bring it up
        // twice.
        m_bFirstResult = false;
        Message(LangStr(38029));
    }
}

// By its number, so that a language change shows the same state in the new language.
void CNcLogManager::SetExportText(int number) {
    char ref[32];
    std::snprintf(ref, sizeof ref, "StrNum='%d'", number);
    SetTextOf(kExport, ref);
}

void CNcLogManager::OnExportBtn() {
    const char* stop = LangStr(kTxtStopExport);
    // With an empty stop text the comparison below could not tell the two states of the button
    // apart, so the click is ignored.
    if (!*stop || !*LangStr(kTxtExport)) return;
    // The button's text decides: after a refused chunk it still offers the stop.
    if (TextOf(kExport) == stop) {
        m_nFrame = 0;
        m_tQuery.index = 0;
        StopSpinner();
        // A chunk may still be on its way. WriteChunk sees this flag, drops the chunk and clears
        // the flag.
        m_bCancel = true;
        m_bExporting = false;
        if (CControlUI* c = m_PaintManager.FindControl(kCancel)) c->SetEnabled(true);
        SetExportText(kTxtExport);
        if (CControlUI* s = m_PaintManager.FindControl(kSearch)) s->SetEnabled(true);
        for (const char* c : {kWait, kProgress, kProLabel}) SetShown(c, false);
        UpdatePaging();
        // The stopped export's file is closed now; its pending chunk finds nothing to write.
        CloseExportFile();
        return;
    }
    m_bCancel = false;
    StartExport();
}

// The filter is read afresh from the controls, so the export follows their present state, not the
// last search. List mode is switched off first, since OnRows decides by it where the rows go. The
// file is opened before the query is sent, so the header is in place when the first chunk arrives.
// If no query can be built or no file opened, the list mode is restored.
bool CNcLogManager::StartExport() {
    m_bQuerying = true;
    m_bListMode = false;
    if (!BuildQuery()) {
        m_bQuerying = false;
        m_bListMode = true;
        return false;
    }
    EnablePaging(false);
    m_tQuery.index = 0;
    m_tQuery.count = kLogPageSize;
    m_tQuery.language = ExportLogLanguage(CPaintManagerUI::GetLanguage());
    m_ePending = kOpExport;
    if (!PrepareExportFile()) {
        m_bQuerying = false;
        m_bListMode = true;
        return false;
    }
    if (!Send()) {
        m_bQuerying = false;
        m_bListMode = true;
        CloseExportFile();
        m_bExporting = false;
    }
    return true;
}

bool CNcLogManager::PrepareExportFile() {
    std::string chosen;
    // The dialog uses this buffer both ways: it proposes the name in it and returns the chosen
    // path there.
    std::vector<char> name(kSaveNameMax, '\0');
    std::strcpy(name.data(), "nvrlog_");
    // The filter is a label and a pattern, each ended by a zero, with one more zero to close the
    // list. The zeros are appended one by one because a plain literal would end at the first.
    std::string filter = LangStr(401) + std::string(1, '\0') + "*.txt" + '\0' + '\0';
    const std::string title = LangStr(9329);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = DWORD(name.size());
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = OFN_EXPLORER;
    // A cancelled dialog and a failed one both leave the path empty and end the export before a
    // file is touched.
    if (::GetSaveFileNameA(&ofn)) chosen = name.data();
    m_bExporting = true;
    if (chosen.empty()) {
        UpdatePaging();
        m_bCancel = true;
        m_bExporting = false;
        return false;
    }
    m_strExportPath = LogExportPath(chosen);
    EnablePaging(false);
    if (CControlUI* s = m_PaintManager.FindControl(kSearch)) s->SetEnabled(false);
    if (CControlUI* p = m_PaintManager.FindControl(kProgress)) m_PaintManager.SetTimer(p, kTimerSpinner, kSpinnerMs);
    SetTextOf(kProgress, "0%");
    SetShown(kWait, true);
    SetTextOf(kWait, LangStr(30046));
    SetShown(kProLabel, true);
    // Cancel closes the window, so it is disabled while the export runs. The export button takes
    // over as the stop.
    if (CControlUI* c = m_PaintManager.FindControl(kCancel)) c->SetEnabled(false);
    SetExportText(kTxtStopExport);
    m_nFrame = 0;
    // Closes any earlier file first, as its handle would be lost when m_pFile is assigned.
    CloseExportFile();
    // Binary mode keeps line ends and encoded text byte for byte. An existing file of that name is
    // emptied.
    m_pFile = std::fopen(m_strExportPath.c_str(), "wb");
    if (!m_pFile) {
        // Said at once; the export does not go on into a file that is not there.
        NcLogError("CNcLogManager: the export file %s cannot be opened\n", m_strExportPath.c_str());
        Message(LangStr(61943));
        StopSpinner();
        m_bExporting = false;
        m_bCancel = true;
        SetExportText(kTxtExport);
        if (CControlUI* c = m_PaintManager.FindControl(kCancel)) c->SetEnabled(true);
        if (CControlUI* s = m_PaintManager.FindControl(kSearch)) s->SetEnabled(true);
        for (const char* c : {kWait, kProLabel}) SetShown(c, false);
        UpdatePaging();
        return false;
    }
    // Fixed once per export, so that all chunks are converted with the same code page.
    m_dwNvrCodePage = LogExportNvrCodePage(RegionEditionSwitch());
    const std::tm now = m_env.localNow ? m_env.localNow() : std::tm{};
    // Reset before the header is written, so that a failure there counts as well.
    m_bWriteFailed = false;
    WriteExport(LogExportHeader(now));
    return true;
}

// A short write (a full disk) is kept in mind: the export then ends as failed.
void CNcLogManager::WriteExport(const std::string& text) {
    if (m_pFile && std::fwrite(text.data(), 1, text.size(), m_pFile) != text.size()) m_bWriteFailed = true;
}

// Writes one page of entries and then either asks for the next or finishes. There is no loop: the
// next page comes back through HandleMessage and OnRows, which leaves the window responsive
// between chunks.
void CNcLogManager::WriteChunk() {
    if (m_bCancel) {
        CloseExportFile();
        m_bExporting = false;
        UpdatePaging();
        StopSpinner();
        m_bCancel = false;
        m_bQuerying = false;
        m_bListMode = true;
        return;
    }
    const TLogText text = ExportText();
    for (const TNvrLogEntry& e : m_vRows) {
        const std::tm t = m_env.splitNvrTime ? m_env.splitNvrTime(e.time) : std::tm{};
        const std::string s = LogExportEntry(e, t, text, m_dwNvrCodePage);
        WriteExport(s);
    }
    char pct[16];
    // Counts the pages before this one: with 4 pages, the third chunk has index 2 * kLogPageSize
    // and shows 2 * 100 / 4 = 50%. The last chunk shows 75%, and FinishExport sets the 100%.
    std::snprintf(pct, sizeof pct, "%u%%", m_dwPageCount ? (m_tQuery.index / kLogPageSize * 100 / m_dwPageCount) : 0u);
    SetTextOf(kProgress, pct);
    // The total is taken anew from each chunk, so the end follows the NVR's latest count.
    if (m_dwTotal != 0 && !LastLogPage(m_tQuery.index, m_dwTotal)) {
        m_tQuery.index += kLogPageSize;
        if (!Send()) {
            m_bQuerying = false;
            m_bListMode = true;
            CloseExportFile();
            m_bExporting = false;
        }
        return;
    }
    FinishExport();
}

void CNcLogManager::FinishExport() {
    m_bQuerying = false;
    m_bListMode = true;
    // The footer goes first, so that its own write can still set m_bWriteFailed before the result
    // is judged.
    WriteExport(LogExportFooter(ExportText()));
    // The close stands on the left so that it runs even after a failed write. Its result counts
    // too: buffered text may reach the disk only here, and a full disk may show no earlier.
    const bool written = CloseExportFile() && !m_bWriteFailed;
    if (!written) {
        NcLogError("CNcLogManager: the export file %s was not written whole\n", m_strExportPath.c_str());
        std::remove(m_strExportPath.c_str());  // a cut file is no export
    }
    m_bExporting = false;
    SetTextOf(kProgress, "100%");
    SetShown(kProgress, false);
    SetTextOf(kWait, LangStr(38038));
    SetShown(kProLabel, false);
    SetShown(kWait, false);
    m_nFrame = 0;
    StopSpinner();
    for (const char* c : {kSearch, kExport, kCancel})
        if (CControlUI* b = m_PaintManager.FindControl(c)) b->SetEnabled(true);
    SetExportText(kTxtExport);
    UpdatePaging();
    // Shown last, when the controls are already back in their idle state.
    Message(written ? LangStr(38038) : LangStr(kTxtExportFailed));
}

// True when no file is open, so it can be called at any time and more than once. The pointer is
// dropped even if fclose fails, because the stream may not be used after that call.
bool CNcLogManager::CloseExportFile() {
    const bool closed = !m_pFile || std::fclose(m_pFile) == 0;
    m_pFile = nullptr;
    return closed;
}

// Hiding the control is not enough, as Spin shows it again at the next tick; the timer has to be
// stopped too.
void CNcLogManager::StopSpinner() {
    SetShown(kProgress, false);
    if (CControlUI* p = m_PaintManager.FindControl(kProgress)) m_PaintManager.KillTimer(p, kTimerSpinner);
}

void CNcLogManager::Spin() {
    CControlUI* p = m_PaintManager.FindControl(kProgress);
    if (!p) return;
    if (!p->IsVisible()) p->SetVisible(true);
    // Runs from 1 to 8 and round again: 0 gives 1, 7 gives 8, and 8 % 8 + 1 gives 1. A reset to 0
    // therefore starts with picture 1.
    m_nFrame = m_nFrame % kFrames + 1;
    char image[48];
    std::snprintf(image, sizeof image, "corvanedesk_wait%d.png", m_nFrame);
    if (std::strcmp(p->GetBkImage(), image) != 0) p->SetBkImage(image);
}

// For a disconnect, bits 16 to 23 of wParam name the NVR: 0x30000 means instance 3. For the other
// messages handled here the low word is the result.
LRESULT CNcLogManager::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The NVR's connection is gone: the window closes (the manager dispatcher tells it).
    if (uMsg == WM_NCLIB_DISC_OSP_NTY && ((wParam >> 16) & 0xFF) == m_byInsId) {
        OnNvrDisconnected(m_byInsId);
        return 0;
    }
    const uint32_t result = LOWORD(wParam);
    const auto* rec = reinterpret_cast<const uint8_t*>(lParam);
    switch (uMsg) {
        // lParam is taken as a record only when the result is kOk; otherwise null is passed on, so
        // the handlers never read a failure's lParam as data.
        case WM_NCLIB_GET_ALL_USER_BASEINFO_RES: OnUsers(result, result == kOk ? rec : nullptr, false); return 0;
        case WM_NCLIB_GET_ALL_USER_BASEINFO_NTY: OnUsers(result, result == kOk ? rec : nullptr, true); return 0;
        // Here lParam is a number, the code that OnQueryRes compares with kTolerated, not a
        // pointer.
        case WM_NCLIB_ENQ_LOG_RES: OnQueryRes(result, uint32_t(lParam)); return 0;
        case WM_NCLIB_REC_LOG_NTY: OnRows(result == kOk ? rec : nullptr); return 0;
        default: break;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}
