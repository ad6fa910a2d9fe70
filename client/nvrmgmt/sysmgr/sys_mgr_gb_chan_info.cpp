/*
 * Lets the operator page through a private copy of an ID table, edit it, number it automatically
 * from its first ID and hand it back once each entry in use holds a full 20 characters. InitWindow
 * shows page 1; from then on StoreRows puts each text change into the table at once, so turning a
 * page or saving works on the table and not on the edits. ShowPage moves the current page before
 * it refills the rows, and m_bFilling keeps that refill from being stored as typing. Entries count
 * from 1, the rows of a page from 0.
 */
#include "client/nvrmgmt/sysmgr/sys_mgr_gb_chan_info.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/animate_hor.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/notify_types.h"

using namespace sysmgr_gb;

namespace {

constexpr DWORD kWindowStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr int kWidth = 400, kHeight = 600;
// The two parts make up one 20-character ID: 13 characters kept as they are, then a 7-digit
// number.
constexpr size_t kPrefixChars = 13, kNumberDigits = 7;
constexpr long kNumberMax = 9999999;
constexpr int kRowText = 20515, kShortIdText = 29040, kOverflowText = 61363;

std::string RowName(const char* stem, int i) { return stem + std::to_string(i + 1); }
bool Is(const TNotifyUI& msg, const char* type) { return strcasecmp(msg.sType.GetData(), type) == 0; }
bool From(const TNotifyUI& msg, const char* name) {
    return msg.pSender && strcasecmp(msg.pSender->GetName().GetData(), name) == 0;
}

}  // namespace

namespace sysmgr_gb {

// The length is bounded because a full 20-character ID is stored without a terminator.
std::string EntryId(const uint8_t* entry) {
    const char* id = reinterpret_cast<const char*>(entry);
    return std::string(id, strnlen(id, kIdChars));
}

// Adds one to the last seven digits and puts them behind the first 13 characters:
// 34020000001320000009 gives the tail 0000009, the next number 10 and the ID 34020000001320000010.
// The result has 20 characters when `prev` has.
std::string NextId(const std::string& prev) {
    const std::string tail = prev.size() > kNumberDigits ? prev.substr(prev.size() - kNumberDigits) : prev;
    const long next = std::strtol(tail.c_str(), nullptr, 10) + 1;
    if (next > kNumberMax) return std::string();
    char digits[24];
    // The leading zeros keep the ID at full length; a shorter one would be stopped by OnSave.
    std::snprintf(digits, sizeof digits, "%07ld", next);
    return prev.substr(0, kPrefixChars) + digits;
}

}  // namespace sysmgr_gb

// The count is held to 0 to 256, so that an entry number up to m_nCount stays inside the table.
CNcSysMgrGBChanInfo::CNcSysMgrGBChanInfo(EMode mode, int count, uint8_t nvrIndex, const uint8_t* table)
    : m_eMode(mode),
      m_nCount(count < 0               ? 0
               : count > kTableEntries ? kTableEntries
                                       : count),
      m_byNvrIndex(nvrIndex) {
    // The whole table is copied, unused entries too: 256 entries of 40 bytes for video, of 34 for
    // alarms. `table` must be that long.
    m_vTable.assign(table, table + EntryLen() * kTableEntries);
}

size_t CNcSysMgrGBChanInfo::EntryLen() const { return m_eMode == kVideo ? kChanEntryLen : kAlarmEntryLen; }

// There is no range check: n must be 1 to 256. Entry 3 of a video table starts at byte 80.
uint8_t* CNcSysMgrGBChanInfo::Entry(int n) { return &m_vTable[size_t(n - 1) * EntryLen()]; }

UINT CNcSysMgrGBChanInfo::Run(HWND owner) {
    const char* name = m_eMode == kVideo ? "ncsysmgrgbchaninfo" : "ncsysmgrgbalarmchaninfo";
    // A window that cannot be created counts as closed without saving, so the caller keeps its own
    // table.
    if (!Create(owner, name, kWindowStyle, 0, 0, 0, kWidth, kHeight)) return kClosed;
    CenterWindowOnOwner(this, owner);
    return ShowModal();
}

CControlUI* CNcSysMgrGBChanInfo::CreateControl(const char* pstrClass) {
    if (pstrClass && strcasecmp(pstrClass, "AnimateEditUI") == 0) return new CAnimateHorUI;
    return nullptr;
}

void CNcSysMgrGBChanInfo::InitWindow() {
    for (int i = 0; i < kRowsPerPage; ++i)
        if (auto* e = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(RowName("gbmgrinfoedit", i).c_str())))
            e->SetMaxChar(kIdChars);
    // Rounds up: 25 channels give 3 pages, 30 also give 3, and none give 0, for which ShowPage
    // does nothing.
    m_nPageCount = (m_nCount + kRowsPerPage - 1) / kRowsPerPage;
    if (CControlUI* c = m_PaintManager.FindControl("gbmgrinfolabeltotalpage"))
        c->SetText(("/" + std::to_string(m_nPageCount)).c_str());
    ShowPage(1);
    ShowPageNumber(true);
    // Numbering starts from entry 1, so the button needs a complete first ID; Notify follows later
    // edits of it.
    if (CControlUI* c = m_PaintManager.FindControl("gbmgrinfoauto"))
        c->SetEnabled(m_nCount > 0 && EntryId(Entry(1)).size() == kIdChars);
    m_pTip = PrepareResultBalloon(m_PaintManager, "Animate_tip", "error_tip.png");
}

// With 25 channels page 3 has 5 rows; with 30 the remainder is 0, which means a full last page.
int CNcSysMgrGBChanInfo::RowsOnPage(int page) const {
    if (page < m_nPageCount) return kRowsPerPage;
    const int rest = m_nCount % kRowsPerPage;
    return rest == 0 ? kRowsPerPage : rest;
}

// Fills the rows from the table. A page below 1 or past the end becomes the last page, so callers
// may pass the current page plus or minus one unchecked.
void CNcSysMgrGBChanInfo::ShowPage(int page) {
    if (m_nPageCount == 0) return;
    if (page < 1 || page >= m_nPageCount) page = m_nPageCount;
    const int rows = RowsOnPage(page);
    m_nCurPage = page;
    // m_nCurPage already names the new page while rows still show the old one; a text change taken
    // as typing now would make StoreRows write old IDs into the new page's entries.
    m_bFilling = true;
    for (int i = 0; i < kRowsPerPage; ++i) {
        const bool shown = i < rows;
        CControlUI* edit = m_PaintManager.FindControl(RowName("gbmgrinfoedit", i).c_str());
        CControlUI* label = m_PaintManager.FindControl(RowName("gbmgrinfolabel", i).c_str());
        if (edit) edit->SetVisible(shown);
        if (label) label->SetVisible(shown);
        if (!shown) continue;
        // Row 0 of page 3 is entry 21.
        const int n = (page - 1) * kRowsPerPage + i + 1;
        if (edit) edit->SetText(EntryId(Entry(n)).c_str());
        char text[96];
        std::snprintf(text, sizeof text, LangStr(kRowText), n);
        if (label) label->SetText(text);
    }
    m_bFilling = false;
    const bool first = page == 1, last = page == m_nPageCount;
    const struct {
        const char* name;
        bool enabled;
    } kButtons[] = {{"gbmgrinfobtnbegin", !first},
                    {"gbmgrinfobtnprevious", !first},
                    {"gbmgrinfobtnnext", !last},
                    {"gbmgrinfobtnend", !last}};
    for (const auto& b : kButtons)
        if (CControlUI* c = m_PaintManager.FindControl(b.name)) c->SetEnabled(b.enabled);
}

// `alsoEdit` is false after the go button, which leaves the typed page number as it stands.
void CNcSysMgrGBChanInfo::ShowPageNumber(bool alsoEdit) {
    const std::string page = std::to_string(m_nCurPage);
    if (CControlUI* c = m_PaintManager.FindControl("gbmgrinfolabelcurpage")) c->SetText(page.c_str());
    if (!alsoEdit) return;
    m_bFilling = true;
    if (CControlUI* c = m_PaintManager.FindControl("gbmgrinfopage")) c->SetText(page.c_str());
    m_bFilling = false;
}

// Writes the visible rows into the entries of the current page; a row whose edit is not found
// keeps its entry.
void CNcSysMgrGBChanInfo::StoreRows() {
    const int rows = RowsOnPage(m_nCurPage);
    for (int i = 0; i < rows; ++i) {
        CControlUI* edit = m_PaintManager.FindControl(RowName("gbmgrinfoedit", i).c_str());
        if (!edit) continue;
        uint8_t* entry = Entry((m_nCurPage - 1) * kRowsPerPage + i + 1);
        const CDuiString text = edit->GetText();
        // Just the ID's 20 bytes are cleared and written; the rest of the entry keeps its value.
        std::memset(entry, 0, kIdChars);
        std::memcpy(entry, text.GetData(), strnlen(text.GetData(), kIdChars));
    }
}

// Each ID follows from the entry before it, so entry 1 decides them all and the old IDs from entry
// 2 on are replaced.
void CNcSysMgrGBChanInfo::AutoNumber() {
    for (int n = 2; n <= m_nCount; ++n) {
        const std::string id = NextId(EntryId(Entry(n - 1)));
        if (id.empty()) {
            // The 20-character ID has no room for an eighth digit: stop before this entry.
            char text[256];
            std::snprintf(text, sizeof text, LangStr(kOverflowText), n);
            // If entry 1 ends in 9999998, entry 2 gets 9999999 and entry 3 fails: page 1 is shown
            // with the message at row 2. Entry 2 keeps its new number.
            ShowPage((n - 1) / kRowsPerPage + 1);
            ShowPageNumber(true);
            ShowError(text, m_PaintManager.FindControl(RowName("gbmgrinfoedit", (n - 1) % kRowsPerPage).c_str()));
            return;
        }
        uint8_t* entry = Entry(n);
        std::memset(entry, 0, kIdChars);
        std::memcpy(entry, id.data(), id.size() < kIdChars ? id.size() : kIdChars);
    }
    ShowPage(m_nCurPage);
}

// Gives the first entry in use with fewer than 20 characters. 0 can mean "none" because entries
// count from 1.
int CNcSysMgrGBChanInfo::FindShortId() {
    for (int n = 1; n <= m_nCount; ++n)
        if (EntryId(Entry(n)).size() < kIdChars) return n;
    return 0;
}

void CNcSysMgrGBChanInfo::ShowError(const std::string& text, CControlUI* beside) {
    if (!m_pTip) return;
    m_pTip->SetText(text.c_str());
    m_pTip->ShowBeside(beside);
    m_pTip->SetVisible(true);
}

// Closes with kSaved if no ID is short; otherwise the window stays open and turns to the first
// short one.
void CNcSysMgrGBChanInfo::OnSave() {
    const int n = FindShortId();
    if (!n) {
        CloseWith(kSaved);
        return;
    }
    // Entry 10 is on page 1, row 9; entry 11 is on page 2, row 0.
    ShowPage((n + kRowsPerPage - 1) / kRowsPerPage);
    ShowPageNumber(true);
    const int row = (n - 1) % kRowsPerPage;
    CControlUI* label = m_PaintManager.FindControl(RowName("gbmgrinfolabel", row).c_str());
    std::string caption = label ? label->GetText().GetData() : "";
    // The row's label goes into the message without its last byte.
    if (!caption.empty()) caption.pop_back();
    char text[256];
    std::snprintf(text, sizeof text, LangStr(kShortIdText), caption.c_str());
    ShowError(text, m_PaintManager.FindControl(RowName("gbmgrinfoedit", row).c_str()));
}

void CNcSysMgrGBChanInfo::Notify(TNotifyUI& msg) {
    if (Is(msg, uinotify::kEnTextchanged) && msg.pSender && !m_bFilling) {
        const std::string name = msg.pSender->GetName().GetData();
        // A prefix test covers the ten row edits; the page number edit has another name and stores
        // nothing.
        if (name.rfind("gbmgrinfoedit", 0) == 0) {
            StoreRows();
            // Row 0 holds entry 1 on page 1 alone; on other pages the same edit says nothing about
            // the start of the numbering.
            if (name == "gbmgrinfoedit1" && m_nCurPage == 1)
                if (CControlUI* c = m_PaintManager.FindControl("gbmgrinfoauto"))
                    c->SetEnabled(EntryId(Entry(1)).size() == kIdChars);
        }
        return;
    }
    if (!Is(msg, uinotify::kBnClick)) return;
    const struct {
        const char* name;
        int page;  // 0: the current page; -1: the next, -2: the previous, -3: the last
    } kPaging[] = {
        {"gbmgrinfobtnbegin", 1}, {"gbmgrinfobtnprevious", -2}, {"gbmgrinfobtnnext", -1}, {"gbmgrinfobtnend", -3}};
    for (const auto& p : kPaging)
        if (From(msg, p.name)) {
            const int page = p.page > 0     ? p.page
                             : p.page == -1 ? m_nCurPage + 1
                             : p.page == -2 ? m_nCurPage - 1
                                            : m_nPageCount;
            ShowPage(page);
            ShowPageNumber(true);
            return;
        }
    if (From(msg, "gbmgrinfobtngo")) {
        CControlUI* c = m_PaintManager.FindControl("gbmgrinfopage");
        // Empty text or text without a leading number gives 0, which leads to the last page. The
        // range is tested before the value is narrowed to int.
        const long page = c ? std::strtol(c->GetText().GetData(), nullptr, 10) : 0;
        ShowPage(page >= 1 && page <= m_nPageCount ? int(page) : m_nPageCount);
        ShowPageNumber(false);
    } else if (From(msg, "gbmgrinfoauto")) {
        AutoNumber();
    } else if (From(msg, "gbmgrinfosave")) {
        OnSave();
    } else if (From(msg, "gbmgrinfoquit") || From(msg, "closebtn")) {
        CloseWith(kClosed);
    }
}

// Escape discards the edits, as the quit button does: the table only comes back checked.
LRESULT CNcSysMgrGBChanInfo::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_ESCAPE) {
        CloseWith(kClosed);
        return 1;
    }
    return CDialogBase::ResponseDefaultKeyEvent(wParam);
}
