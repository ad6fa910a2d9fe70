// The TV-wall page's scheme list: the wall NVR's sixteen schemes in
// "TvwallSchemeList" with the running one marked, apply and stop, saving and renaming a
// scheme, the wall-busy message, and the NVR's notifications that bring the list back in
// step. The schemes live in the NVR's data cache and are edited there in place.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/core/shared_records.h"
#include "client/tvwall/tv_wall_body.h"
#include "client/tvwall/tv_wall_disp.h"
#include "client/tvwall/tv_wall_page.h"
#include "client/tvwall/tv_wall_play_task.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/monitor_list.h"
#include "client/uikit/multi_item_list.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/dialog_builder.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/data/nc_output_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "client/uikit/lang_str.h"

using deskrec::TTvWallScheme;
using deskrec::TTvWallState;

namespace {

constexpr int kSchemes = 16;
// The return code for which ReportTvWallResult shows the text about who uses the wall. Its plain
// error text still serves when the wall's state could not be read.
constexpr int kWallBusy = 55309;
const char kIdleIcon[] = "res='425' restype='png'";
const char kRunningIcon[] = "res='424' restype='png'";
// The buttons that need just a wall NVR. Apply and stop are left out because they also depend on
// which scheme runs.
const char* const kButtons[] = {"tvwall_btn_layout_style", "tvwall_btn_scheme_roll", "tvwall_btn_add_pane"};

std::string ErrorText(int code) { return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(uint32_t(code)) : std::string(); }

// The scheme record of a cache entry (its 42-byte head and 64 panes).
TTvWallScheme* SchemeOf(TNcTvWallTables* t) { return t ? reinterpret_cast<TTvWallScheme*>(t->abyStyle) : nullptr; }

}  // namespace

static_assert(sizeof(TTvWallScheme) == NCLIB_TWSTYLE_LEN, "a scheme record fills its cache entry");

// Finds the list by name and checks its class before the cast, so a skin with another control
// under that name gives null. The row builder is installed the first time the list is found, so
// rows should be added through a list obtained here.
CMultiItemTypeListUI* CTvWallPage::TvWallSchemeList() {
    CControlUI* c = m_pFrame->TvWallFindControl("TvwallSchemeList");
    auto* list =
        c && std::strcmp(c->GetClass(), "MultiItemTypeListUI") == 0 ? static_cast<CMultiItemTypeListUI*>(c) : nullptr;
    if (list && !list->HasRowBuilder()) list->SetRowBuilder([this](int kind) { return BuildTvWallSchemeRow(kind); });
    return list;
}

CListContainerElementUI* CTvWallPage::BuildTvWallSchemeRow(int kind) {
    return kind == MULTI_ITEM_TVWALL_SCHEME ? BuildTvWallRowFromRes(kTvWallSchemeRowRes) : nullptr;
}

// Builds a row from a template resource, or logs and returns null when it cannot be loaded. A
// template whose built control already is a row is returned as it is; otherwise the control is put
// into a new row that takes over the root element's attributes.
CListContainerElementUI* CTvWallPage::BuildTvWallRowFromRes(int res) {
    CDialogBuilder builder;
    CControlUI* c =
        builder.Create(MAKEINTRESOURCEA(res), "XML", m_pFrame->TvWallBuilderCallback(), m_pFrame->TvWallPaintManager());
    if (!c) {
        NcLogInfo("CTvWallPage: row template %d not loaded\n", res);
        return nullptr;
    }
    if (auto* row = dynamic_cast<CListContainerElementUI*>(c)) return row;
    // The template's root element is the row itself; the builder gives what it holds.
    auto* row = new CListContainerElementUI();
    CMarkupNode root = builder.GetMarkup()->GetRoot();
    for (int i = 0; i < root.GetAttributeCount(); ++i)
        row->SetAttribute(root.GetAttributeName(i), root.GetAttributeValue(i));
    row->Add(c);
    return row;
}

void CTvWallPage::ShowTvWallBox(const std::string& text) {
    ShowNvrMessageBox(m_pFrame->TvWallHostWnd(), 255, text.c_str(), LangStr(168), MB_OK | MB_TASKMODAL);
}

// Null stands for no wall NVR, no cache or an index outside 0 to 15. Save and apply call this
// first, which is also what keeps their access to m_abTvWallModified within the array.
TNcTvWallTables* CTvWallPage::TvWallTables(int index) {
    CNCLibData* lib = m_pTvWallNvr ? m_pTvWallNvr->GetLibData() : nullptr;
    return lib && index >= 0 && index < kSchemes ? lib->GetTvWallStylePtrs(uint32_t(index)) : nullptr;
}

// Does nothing when the list has no such row yet, so the running index can be kept without regard
// to how far the list is filled.
void CTvWallPage::SetTvWallSchemeIcon(int index, bool running) {
    CMultiItemTypeListUI* list = TvWallSchemeList();
    CControlUI* row = list && index >= 0 && index < list->GetCount() ? list->GetItemAt(index) : nullptr;
    if (CControlUI* icon = row ? m_pFrame->TvWallPaintManager()->FindSubControlByName(row, "IconLabel") : nullptr)
        icon->SetBkImage(running ? kRunningIcon : kIdleIcon);
}

void CTvWallPage::EnableControl(const char* name, bool enable) {
    if (CControlUI* c = m_pFrame->TvWallFindControl(name)) c->SetEnabled(enable);
}

// Apply is disabled only when the selected scheme is the running one. With scheme 2 running,
// selecting 2 disables apply and selecting 5 enables it; stop is enabled in both cases. With
// nothing running (-1) apply is enabled and stop is not.
void CTvWallPage::UpdateTvWallButtons() {
    for (const char* b : kButtons) EnableControl(b, true);
    const bool runs = m_nTvWallRunScheme >= 0;
    EnableControl("tvwall_btn_scheme_apply", !runs || m_nTvWallRunScheme != m_nTvWallSelScheme);
    EnableControl("tvwall_btn_scheme_stop", runs);
}

// Tells whether two panes of a scheme go to the same output, meaning equal device and channel.
// Each pane is compared with those before it: if panes 0 and 3 both use device 2, channel 1, the
// match is found at i = 3, j = 0. Panes with device 0 are skipped, so several unassigned ones are
// no duplicates.
bool CTvWallPage::HasDuplicateTvWallChannel(int index, int paneCount) {
    TTvWallScheme* s = SchemeOf(TvWallTables(index));
    if (!s) return false;
    const int n = std::min(paneCount, 64);
    for (int i = 0; i < n; ++i) {
        const TDevChnNo& a = s->atPane[i].tDst;
        if (a.tDevNo.byDevId == 0) continue;
        for (int j = 0; j < i; ++j) {
            const TDevChnNo& b = s->atPane[j].tDst;
            if (b.tDevNo.byDevId == a.tDevNo.byDevId && b.ChnIdx == a.ChnIdx) return true;
        }
    }
    return false;
}

// Brings a cache entry into the form that is sent to the NVR, editing it in place. The pane count
// is held within 0 to 64 because it indexes fixed tables.
void PrepareTvWallScheme(TNcTvWallTables* t, int index, int paneCount) {
    auto* s = reinterpret_cast<TTvWallScheme*>(t->abyStyle);
    const int n = std::max(0, std::min(paneCount, 64));
    for (int i = 0; i < n; ++i) {
        auto* pane = reinterpret_cast<uint8_t*>(&s->atPane[i]);
        if (pane[0] != 0) pane[32] = 3;
    }
    // Panes beyond the count are emptied in all three tables, so that data of a former, larger
    // layout is not saved along. The detail table starts with 64 single bytes, followed by 143
    // bytes for each pane: with 4 panes, clearing starts at byte 64 + 4 * 143 = 636.
    for (int i = n; i < 64; ++i) {
        std::memset(reinterpret_cast<uint8_t*>(&s->atPane[i]), 0, 32);
        std::memset(t->abyPane + i * 8, 0, 8);
        t->abyDetail[i] = 0;
        std::memset(t->abyDetail + 64 + i * 143, 0, 143);
    }
    s->byPaneNum = uint8_t(n);
    // Ids count from 1, so index 0 gets id 1; MarkRunningTvWallScheme compares this id with the
    // number the NVR reports.
    s->dwSchemeId = uint32_t(index + 1);
}

// Sends a changed scheme to the NVR and waits for the result. False also covers a scheme without
// changes, for which no message appears. The modified flag stays set on success, and the caller
// clears it through SetTvWallSchemeSaved.
bool CTvWallPage::SaveTvWallScheme(int index) {
    const int panes = TvWallBodyPaneCount();
    TNcTvWallTables* t = TvWallTables(index);
    ITVDisp* tv = TvDispOf(m_pTvWallNvr);
    if (!t || !tv || panes < 0 || !m_abTvWallModified[index]) return false;
    // Checked before the entry is prepared, so a refused scheme stays in the cache just as it was
    // edited.
    if (HasDuplicateTvWallChannel(index, panes)) {
        ShowTvWallBox(LangStr(171));
        return false;
    }
    PrepareTvWallScheme(t, index, panes);
    if (int rc = tv->SaveTvWallStyle40(t->abyStyle, t->abyPane, t->abyDetail); rc != 0) {
        ShowTvWallBox(ErrorText(rc));
        return false;
    }
    return true;
}

// Takes the page back to having no wall NVR. An insId of 0 matches any NVR; another value acts
// only on that one. The pending pick is tested on its own, as it can belong to a different NVR
// than the wall's.
void CTvWallPage::ClearTvWallNvr(uint16_t insId) {
    if (m_pTvWallPick && (insId == 0 || m_pTvWallPick->m_byInsId == insId)) DropTvWallPick();
    if (!m_pTvWallNvr || (insId != 0 && m_pTvWallNvr->m_byInsId != insId)) return;
    DropTvWallCommands();
    m_pTvWallNvr = nullptr;
    m_nTvWallRunScheme = -1;
    m_nTvWallSelScheme = 0;
    m_bTvWallPending = false;
    for (bool& m : m_abTvWallModified) m = false;
    if (CMultiItemTypeListUI* list = TvWallSchemeList()) list->RemoveAll();
    if (m_pTvWallBody) {
        // Panes in playback are reset before the scheme is cleared from the body.
        if (m_pTvWallBody->m_nPlaybackScheme >= 0) m_pTvWallBody->ResetPlayback();
        m_pTvWallBody->ClearScheme();
    }
    // The wall's record plays went with its NVR: no pane holds a task any more.
    if (m_pTvWallPlayTasks)
        for (TRecPlayTaskInfo& t : *m_pTvWallPlayTasks) {
            t.Reset();
            t.m_bBound = false;
        }
    for (const char* b : kButtons) EnableControl(b, false);
    EnableControl("tvwall_btn_scheme_apply", false);
    EnableControl("tvwall_btn_scheme_stop", false);
}

// Records whether a scheme has unsaved changes and enables its row's save button to match. The
// flag is set even when the list or the row is missing, since saving and applying rely on the flag
// and not on the button.
void CTvWallPage::SetTvWallSchemeSaved(bool modified, int index) {
    if (index < 0 || index >= kSchemes) return;
    m_abTvWallModified[index] = modified;
    CMultiItemTypeListUI* list = TvWallSchemeList();
    CControlUI* row = list && index < list->GetCount() ? list->GetItemAt(index) : nullptr;
    if (CControlUI* save = row ? m_pFrame->TvWallPaintManager()->FindSubControlByName(row, "list_item_save") : nullptr)
        save->SetEnabled(modified);
}

std::string CTvWallPage::TvWallBusyText() {
    ITVDisp* tv = TvDispOf(m_pTvWallNvr);
    TTvWallState state;
    static_assert(sizeof(TTvWallState) == 2666, "the wall state record");
    // The record is filled by the call and is passed on only when that returned 0; otherwise null
    // selects the plain busy text.
    const bool read = tv && tv->GetTvWallState(reinterpret_cast<uint8_t*>(&state)) == 0;
    return TvWallBusyTextOf(read ? &state : nullptr);
}

// Builds the busy message: first a line with the running scheme's name, then one for each output
// in playback. Arrays count from 0 but the text from 1, so entry 0 is reported as output 1. Null
// gives the general error text.
std::string CTvWallPage::TvWallBusyTextOf(const TTvWallState* read) {
    if (!read) return ErrorText(kWallBusy);
    const TTvWallState& state = *read;
    char line[512];
    const std::string name(state.tScheme.achName, strnlen(state.tScheme.achName, sizeof state.tScheme.achName));
    std::snprintf(line, sizeof line, LangStr(296), name.c_str());
    std::string text = line;
    for (int i = 1; i <= 64; ++i) {
        if (state.abyPlayback[i - 1] != 1) continue;
        // The address has its first number in the lowest byte. Four numbers of three digits and
        // three dots make 15 characters, so 16 bytes hold the longest one with its zero. A zero
        // address selects the text that names the output alone.
        const uint32_t ip = state.adwClientIp[i - 1];
        if (ip) {
            char dotted[16];
            std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", ip & 0xFF, ip >> 8 & 0xFF, ip >> 16 & 0xFF, ip >> 24);
            std::snprintf(line, sizeof line, LangStr(297), dotted, i);
        } else {
            std::snprintf(line, sizeof line, LangStr(298), i);
        }
        text += "\n";
        text += line;
    }
    return text;
}

void CTvWallPage::ReportTvWallResult(int rc, const std::string& busyText) {
    ShowTvWallBox(rc == kWallBusy ? busyText : ErrorText(rc));
}

// Asks the NVR to run a scheme. False from the early checks means that nothing was asked and done
// is not called. The NVR's verdict comes later through done, so the return value does not tell
// whether the scheme was taken.
bool CTvWallPage::ApplyTvWallScheme(int index, std::function<void(bool taken)> done) {
    TNcTvWallTables* t = TvWallTables(index);
    ITVDisp* tv = TvDispOf(m_pTvWallNvr);
    if (!t || !tv) return false;
    // Unsaved changes are saved first, and a failed save ends the apply, so the NVR does not run a
    // scheme that differs from its stored one.
    if (m_abTvWallModified[index]) {
        if (!SaveTvWallScheme(index)) return false;
        SetTvWallSchemeSaved(false, index);
    }
    // The scheme as it is now goes out; the cache may change before the NVR answers.
    auto style = std::make_shared<std::vector<uint8_t>>(t->abyStyle, t->abyStyle + sizeof t->abyStyle);
    return AskTvWall([style](ITVDisp* d) { return d->LoadTvWallScheme(style->data()); },
                     [this, done](int rc, const std::string& busyText) {
                         // Remembered for OnTvWallSchemeSavedNty, which treats the next
                         // notification for the selected scheme differently while this is set.
                         if (rc == 0) m_bTvWallPending = true;
                         if (rc != 0) ReportTvWallResult(rc, busyText);
                         if (done) done(rc == 0);
                     });
}

void CTvWallPage::OnTvWallSchemeApply() {
    CMultiItemTypeListUI* list = TvWallSchemeList();
    const int sel = list ? list->GetCurSel() : -1;
    TMultiListNode* node = sel >= 0 ? CMultiItemTypeListUI::NodeOfRow(list->GetItemAt(sel)) : nullptr;
    if (!node || node->kind != MULTI_ITEM_TVWALL_SCHEME) return;
    // The index comes from the row's node and is captured by value, so selecting another row
    // before the answer arrives does not change which scheme is marked.
    const int index = node->value1;
    ApplyTvWallScheme(index, [this, index](bool taken) {
        if (!taken) return;
        // The former icon has to be reset before the running index is overwritten, as that index
        // is the one record of which row carries the mark.
        if (m_nTvWallRunScheme >= 0) SetTvWallSchemeIcon(m_nTvWallRunScheme, false);
        m_nTvWallRunScheme = index;
        SetTvWallSchemeIcon(index, true);
        UpdateTvWallButtons();
    });
}

// Asks the NVR to stop the wall and, on success, updates the icon and buttons. The running index
// keeps its value here; OnTvWallSchemeStopNtf sets it to -1 and redraws the body.
void CTvWallPage::StopTvWallScheme() {
    AskTvWall([](ITVDisp* d) { return d->StopTvWallScheme(); },
              [this](int rc, const std::string& busyText) {
                  if (rc != 0) return ReportTvWallResult(rc, busyText);
                  if (m_nTvWallRunScheme < 0) return;
                  SetTvWallSchemeIcon(m_nTvWallRunScheme, false);
                  EnableControl("tvwall_btn_scheme_apply", true);
                  EnableControl("tvwall_btn_scheme_stop", false);
              });
}

void CTvWallPage::OnTvWallSchemeStopNtf() {
    if (m_nTvWallRunScheme >= 0) SetTvWallSchemeIcon(m_nTvWallRunScheme, false);
    // This comparison needs the old running index, so it comes before the index is set to -1. When
    // another scheme is selected, the body does not show the stopped one and is left alone.
    if (m_nTvWallRunScheme == m_nTvWallSelScheme && m_pTvWallBody) {
        if (m_pTvWallBody->m_nPlaybackScheme >= 0) m_pTvWallBody->ResetPlayback();
        ShowTvWallBodyScheme(true);
    }
    m_nTvWallRunScheme = -1;
    EnableControl("tvwall_btn_scheme_apply", true);
    EnableControl("tvwall_btn_scheme_stop", false);
}

// The wall's state waits for the NVR: it is read away from the window thread, and the
// running scheme is marked with its answer.
void CTvWallPage::OnTvWallSchemeLoadNtf() {
    AskTvWall([](ITVDisp* d) { return d->GetTvWallStatus(); },
              [this](int rc, const std::string&) {
                  if (rc != 0) {
                      NcLogError("OnTvWallSchemeLoadNtf() UpdateWallStatus() failed, %s\n", ErrorText(rc).c_str());
                      return;
                  }
                  MarkRunningTvWallScheme();
              });
}

// Brings the page's mark in step with the cached wall state. The low byte of the style is the
// running scheme's number, so 0x0103 means scheme 3. The old mark goes first in every case, so a
// number outside 1 to 16, or one that no entry has, leaves no scheme marked.
void CTvWallPage::MarkRunningTvWallScheme() {
    CNCLibData* lib = m_pTvWallNvr ? m_pTvWallNvr->GetLibData() : nullptr;
    if (!lib) return;
    const int runningNo = int(lib->GetTvWallState().dwStyle & 0xFF);
    if (m_nTvWallRunScheme >= 0) OnTvWallSchemeStopNtf();
    if (runningNo < 1 || runningNo > kSchemes) return;
    if (m_pTvWallBody && m_pTvWallBody->m_nPlaybackScheme >= 0) m_pTvWallBody->ResetPlayback();
    for (int i = 0; i < kSchemes; ++i) {
        // The entry is found by its stored id and not by number minus one, so an entry whose id
        // does not fit its place is still matched correctly.
        TTvWallScheme* s = SchemeOf(TvWallTables(i));
        if (!s || int(s->dwSchemeId) != runningNo) continue;
        m_nTvWallRunScheme = i;
        SetTvWallSchemeIcon(i, true);
        if (i == m_nTvWallSelScheme) ShowTvWallBodyScheme(true);
        EnableControl("tvwall_btn_scheme_apply", i != m_nTvWallSelScheme);
        EnableControl("tvwall_btn_scheme_stop", true);
        return;
    }
}

void CTvWallPage::OnTvWallSchemeSavedNty(LPARAM lParam) {
    // The library's value: the scheme's index (17 when the cache does not hold it), and 256
    // when its pane layout changed.
    const int index = int(lParam & 0xFF);
    // The mask drops the layout flag, so 258 means index 2, and the value 17 fails the range
    // check. Schemes other than the selected one are not on display and need no redraw; they also
    // leave the pending flag set.
    if (index >= kSchemes || index != m_nTvWallSelScheme) return;
    if (!m_bTvWallPending) {
        ShowTvWallBodyScheme(true);
        return;
    }
    m_bTvWallPending = false;
    // After an apply or a change, only these NVR kinds show the scheme again at once.
    CNCLibData* lib = m_pTvWallNvr ? m_pTvWallNvr->GetLibData() : nullptr;
    // Without a cache the type becomes -1, which lies in none of the ranges, so nothing is
    // redrawn.
    const int code = lib ? lib->GetNvrType() : -1;
    if ((code >= 95 && code <= 114) || (code >= 118 && code <= 130) || (code >= 169 && code <= 174))
        ShowTvWallBodyScheme(true);
}

// Renames a scheme in the cache and marks it as modified; the NVR learns the name when the scheme
// is saved. The search for equal names includes the scheme itself, so giving it its present name
// is refused with the same message.
bool CTvWallPage::RenameTvWallScheme(int index, const char* name) {
    TTvWallScheme* s = SchemeOf(TvWallTables(index));
    if (!s || !name) return false;
    for (int i = 0; i < kSchemes; ++i) {
        TTvWallScheme* other = SchemeOf(TvWallTables(i));
        if (other && std::strncmp(other->achName, name, sizeof other->achName) == 0) {
            ShowTvWallBox(LangStr(176));
            return false;
        }
    }
    // The name field holds 32 bytes and its terminating zero; a longer name is cut.
    std::memset(s->achName, 0, sizeof s->achName);
    // The field was zeroed just before and the copy stops one byte short, so the last byte stays
    // zero even for a name that fills the field.
    std::strncpy(s->achName, name, sizeof s->achName - 1);
    SetTvWallSchemeSaved(true, index);
    CMultiItemTypeListUI* list = TvWallSchemeList();
    if (list && index < list->GetCount()) list->SetItemTitle(list->GetItemAt(index), s->achName);
    return true;
}

// Returns the id of the running scheme, or 0 when none runs or its entry is missing. Prepared
// schemes have ids from 1, so 0 cannot be mistaken for one of them.
uint32_t CTvWallPage::GetCurTvWallSchemeKey() {
    TNcTvWallTables* t = m_nTvWallRunScheme >= 0 ? TvWallTables(m_nTvWallRunScheme) : nullptr;
    if (!t) return 0;
    uint32_t key = 0;
    // Copied byte by byte, since a position inside a byte array need not be aligned for a 32-bit
    // read.
    std::memcpy(&key, t->abyStyle + offsetof(deskrec::TTvWallScheme, dwSchemeId), sizeof key);
    return key;
}
