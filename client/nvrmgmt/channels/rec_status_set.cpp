/*
 * Loads the record modes of one NVR's channels, lets the operator edit a copy and sends the copy
 * back as one packed map. InitWindow finds the controls and starts a load on the asker's thread;
 * TakeLoad then takes the result and FillControls shows it. Edits go to m_aRecParam, whose order
 * is that of the list rows, while the channel combo is matched to it by tag. SaveChanged packs the
 * modes by channel number and hands the request to the asker. TakeSaveResult then either shows the
 * error and leaves the window open, or brings the cache up to date and closes.
 */
#include "client/nvrmgmt/channels/rec_status_set.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "client/core/nc_global.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/list.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/disp_records.h"

namespace {

constexpr WPARAM kClosedSaved = 1, kClosedCancel = 2;
// Byte offsets in a cached channel record. The record parameters have another layout: device at 0,
// channel index at 1 and the mode at kModeAt.
constexpr size_t kChnDevAt = 0, kChnIdxAt = 5, kChnNoAt = 62;
constexpr size_t kModeAt = 2;
constexpr size_t kNoticeHead = 8;
// The mode is the low two bits of its byte. Edits keep the other six bits, so compare modes only
// after masking.
constexpr uint8_t kModeMask = 0x03, kModeNone = 3, kModeOff = 0;
constexpr int kMaxChannelNo = 127;
constexpr size_t kMaxRecParams = 128;
constexpr size_t kNameMax = 48;
constexpr int kAnswerYes = 6;
constexpr UINT kAskFlags = MB_YESNO | MB_ICONWARNING | 0x2000;  // task modal
constexpr UINT kTellFlags = MB_OK | MB_ICONWARNING | 0x2000;
constexpr uint32_t kOnline = 1;

// The mode texts of modes 0, 1 and 2; mode 3 has none.
const char* ModeText(uint8_t mode) {
    switch (mode & kModeMask) {
        case 0: return LangStr(42008);
        case 1: return LangStr(42007);
        case 2: return LangStr(42009);
        default: return "";
    }
}

// These undo RecStatusTag: NVR 1, device 3, channel index 0 gives 0x07010300, from which the
// second lowest byte yields 3 and the lowest 0.
uint8_t DevOfTag(uint32_t tag) { return uint8_t(tag >> 8); }
uint8_t ChnOfTag(uint32_t tag) { return uint8_t(tag); }

}  // namespace

void SetRecModeOfChannel(std::array<uint8_t, kRecModeMapLen>* map, int channelNo, uint8_t mode) {
    if (!map || channelNo < 0 || channelNo > kMaxChannelNo) return;
    // Channel 1 with mode 1 has shift 4: in a byte of 0xFF the two bits are cleared to 0xCF, then
    // 0x10 is put in, giving 0xDF. Clearing first matters, as an OR alone could not lower a mode.
    const int shift = 2 * (3 - channelNo % 4);
    uint8_t& b = (*map)[size_t(channelNo / 4)];
    b = uint8_t((b & ~(kModeMask << shift)) | (mode & kModeMask) << shift);
}

CRecStatusSet::CRecStatusSet(TRecStatusEnv env) : m_env(std::move(env)) {}

void CRecStatusSet::InitWindow() {
    m_pChnCombo = Ctl<CComboUI>("nvr_rec_set_combox_chn_num");
    m_pTypeCombo = Ctl<CComboUI>("nvr_rec_set_combox_chn_type");
    m_pChnList = Ctl<CListUI>("nvr_rec_list_chn_info");
    // With a control missing, m_bControlsReady stays false, and the notify, timer and language
    // handlers leave the null pointers alone.
    if (!m_pChnCombo || !m_pTypeCombo || !m_pChnList) return;
    m_bControlsReady = true;
    // The type combo is filled before the load, since FillControls ends by selecting a mode in it.
    FillTypeCombo();
    StartLoad();
}

// Turns the busy sign on and the editing controls off, or the reverse. The cancel and close
// buttons are not among them, so the window can still be closed while the NVR is slow to answer.
void CRecStatusSet::ShowWaiting(bool waiting) {
    if (CControlUI* busy = Ctl<CControlUI>("nvr_rec_busy")) busy->SetVisible(waiting);
    for (const char* name : {"nvr_rec_set_ok", "nvr_rec_button_apply_all", "nvr_rec_set_combox_chn_num",
                             "nvr_rec_set_combox_chn_type", "nvr_rec_list_chn_info"})
        if (CControlUI* c = Ctl<CControlUI>(name)) c->SetEnabled(!waiting);
}

void CRecStatusSet::StartLoad() {
    m_aRecParam.clear();
    m_aRecParamOrg.clear();
    m_pLibData = m_env.lib ? m_env.lib() : nullptr;
    m_pNvrRecord = m_env.record ? m_env.record() : nullptr;
    // Without a record dispatcher nothing could be saved, so the null cache makes ReadRecParams
    // report failure.
    CNCLibData* lib = m_pNvrRecord ? m_pLibData : nullptr;
    // A channel's record parameter the cache lacks is asked of the NVR, which may take its
    // whole time-out: the read runs on the asker's thread.
    ShowWaiting(true);
    const bool asked = m_asker.Ask([this, lib]() -> CNvrAsker::Answer {
        // The read works on its own TRead and touches no member; the members change in TakeLoad,
        // which the returned answer calls. The shared pointer keeps the parameters from being
        // copied along with the answer.
        auto read = std::make_shared<TRead>(ReadRecParams(lib));
        return [this, read]() { TakeLoad(*read); };
    });
    // When the asker does not take the job, an empty result with ok false goes the same way as a
    // failed read, which also ends the waiting state.
    if (!asked) TakeLoad(TRead{});
}

void CRecStatusSet::TakeLoad(const TRead& read) {
    ShowWaiting(false);
    if (!read.ok) {
        // A null cache marks the failed load: SaveChanged and OnLanguageChanged return early on
        // it. The window stays open with m_aRecParam empty, as StartLoad left it.
        m_pLibData = nullptr;
        ShowMessage(LangStr(381), LangStr(37999), 0x2000);
        return;
    }
    m_nChnCount = read.count;
    m_aRecParam = read.params;
    FillControls();
}

// The object deletes itself here, so it must be created with new, and a pointer to it dangles
// afterwards. The closed callback runs first, while the object is still whole.
void CRecStatusSet::OnFinalMessage(HWND hWnd) {
    if (m_env.closed) m_env.closed(this);
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

void CRecStatusSet::Close(WPARAM result) { CloseWith(result); }

void CRecStatusSet::FillTypeCombo() {
    m_pTypeCombo->RemoveAll();
    // An item's position equals its mode. OnTypeSelected, ApplyToAll and ShowChannelMode use the
    // position as the mode, so the order must not change.
    for (uint8_t mode = 0; mode < 3; ++mode) {
        auto* item = new CListLabelElementUI();
        item->SetText(ModeText(mode));
        item->SetTag(mode);
        m_pTypeCombo->Add(item);
    }
}

// Reads the parameters in cache order, at most 128 of them, while count keeps the cache's full
// number. One failed call ends the read with ok false, and TakeLoad then ignores the entries
// already read. A cache with no channels is a success with no entries.
CRecStatusSet::TRead CRecStatusSet::ReadRecParams(CNCLibData* lib) {
    TRead read;
    if (!lib) return read;
    read.count = lib->GetEncChnCount();
    for (uint32_t i = 0; i < read.count && i < kMaxRecParams; ++i) {
        uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
        if (lib->GetEncChnInfoByIndex(uint16_t(i), chn) != 1) return read;
        TRecParam entry{};
        if (lib->GetRecParam(chn[kChnDevAt], chn[kChnIdxAt], entry.data()) != 1) return read;
        read.params.push_back(entry);
    }
    read.ok = true;
    return read;
}

void CRecStatusSet::FillControls() {
    m_pChnCombo->RemoveAll();
    const int n = m_pLibData->GetMaxChnNum();
    int select = -1;
    // The combo runs in channel number order and skips numbers without a channel and channels
    // whose device is not in the cache. The 256 bound keeps the cast to uint8_t from wrapping back
    // to number 0.
    for (int no = 0; no <= n && no < 256; ++no) {
        uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
        if (m_pLibData->GetEncChnByNo(uint8_t(no), chn) != 1) continue;
        int notFound = 0;
        if (!m_pLibData->IsDvsExist(chn[kChnDevAt], 0, &notFound) || notFound) continue;
        std::string text = CNcGlobal::GetChnDisplayName(chn).substr(0, kNameMax);
        if (!m_pLibData->IsDvsExist(chn[kChnDevAt], kOnline, &notFound))
            text += std::string("(") + LangStr(20253) + ")";
        auto* item = new CListLabelElementUI();
        item->SetText(text.c_str());
        item->SetTag(RecStatusTag(m_byNvrInsId, chn[kChnDevAt], chn[kChnIdxAt]));
        m_pChnCombo->Add(item);
        if (select < 0 && chn[kChnIdxAt] == 0) select = m_pChnCombo->GetCount() - 1;
    }
    m_pChnList->RemoveAll();
    // Row i shows entry i of m_aRecParam; SetRowOnline and SetRowMode use one index for both. The
    // combo can have fewer items in another order, so its positions must not be used as row
    // numbers.
    for (size_t i = 0; i < m_aRecParam.size(); ++i) {
        const TRecParam& e = m_aRecParam[i];
        uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
        auto* row = new CListTextElementUI();
        row->SetTag(RecStatusTag(m_byNvrInsId, e[0], e[1]));
        // The row is added before its state and mode are set, because both helpers fetch it back
        // from the list.
        m_pChnList->Add(row);
        if (m_pLibData->GetEncChnInfo(e[1], e[0], chn) == 1) row->SetText(0, CNcGlobal::GetChnDisplayName(chn).c_str());
        SetRowOnline(int(i));
        SetRowMode(int(i));
    }
    // The modes as loaded, against which SaveChanged finds the channels being turned off.
    m_aRecParamOrg = m_aRecParam;
    // The window opens on the first combo channel of device m_byDevId, or on the first item when
    // that device has none there.
    int own = -1;
    for (int k = 0; k < m_pChnCombo->GetCount() && own < 0; ++k)
        if (DevOfTag(uint32_t(m_pChnCombo->GetItemAt(k)->GetTag())) == m_byDevId) own = k;
    m_pChnCombo->SelectItem(own >= 0 ? own : 0);
    ShowChannelMode();
    OnListSelected();
}

void CRecStatusSet::SetRowOnline(int row) {
    auto* r = dynamic_cast<CListTextElementUI*>(m_pChnList->GetItemAt(row));
    if (!r || size_t(row) >= m_aRecParam.size()) return;
    uint32_t online = 0;
    // If the online state cannot be read, the cell keeps its text.
    if (m_pLibData->GetDvsOnline(m_aRecParam[size_t(row)][0], &online))
        r->SetText(1, online ? LangStr(20232) : LangStr(20231));
}

void CRecStatusSet::SetRowMode(int row) {
    auto* r = dynamic_cast<CListTextElementUI*>(m_pChnList->GetItemAt(row));
    // A row of -1 from RowOfTag becomes the largest size_t and fails the size check.
    if (r && size_t(row) < m_aRecParam.size()) r->SetText(2, ModeText(m_aRecParam[size_t(row)][kModeAt]));
}

// Compares the device and channel bytes of the tag and leaves out the NVR byte, as the entries
// belong to one NVR. The pointer goes into m_aRecParam and is good until that vector is refilled.
TRecParam* CRecStatusSet::EntryOfTag(uint32_t tag) {
    for (TRecParam& e : m_aRecParam)
        if (e[0] == DevOfTag(tag) && e[1] == ChnOfTag(tag)) return &e;
    return nullptr;
}

int CRecStatusSet::RowOfTag(uint32_t tag) {
    for (int k = 0; k < m_pChnList->GetCount(); ++k)
        if (uint32_t(m_pChnList->GetItemAt(k)->GetTag()) == tag) return k;
    return -1;
}

void CRecStatusSet::ShowChannelMode() {
    const int sel = m_pChnCombo->GetCurSel();
    if (sel < 0) return;
    const TRecParam* e = EntryOfTag(uint32_t(m_pChnCombo->GetItemAt(sel)->GetTag()));
    if (!e) return;
    const uint8_t mode = (*e)[kModeAt] & kModeMask;
    // Mode 3 has no item in the type combo, so its selection is left as it was.
    if (mode != kModeNone) m_pTypeCombo->SelectItem(mode);
}

void CRecStatusSet::OnListSelected() {
    const int sel = m_pChnList->GetCurSel();
    if (sel < 0) return;
    const uint32_t tag = uint32_t(m_pChnList->GetItemAt(sel)->GetTag());
    for (int k = 0; k < m_pChnCombo->GetCount(); ++k)
        if (uint32_t(m_pChnCombo->GetItemAt(k)->GetTag()) == tag) {
            m_pChnCombo->SelectItem(k);
            break;
        }
    ShowChannelMode();
}

// Puts the chosen mode into the entry of the combo's channel and redraws its row; nothing goes to
// the NVR before Save. A mode byte of 0x05 with type 2 becomes 0x06: the upper bits stay and the
// low two are replaced.
void CRecStatusSet::OnTypeSelected() {
    const int chnSel = m_pChnCombo->GetCurSel(), typeSel = m_pTypeCombo->GetCurSel();
    if (chnSel < 0 || typeSel < 0) return;
    const uint32_t tag = uint32_t(m_pChnCombo->GetItemAt(chnSel)->GetTag());
    TRecParam* e = EntryOfTag(tag);
    if (!e) return;
    (*e)[kModeAt] = uint8_t(((*e)[kModeAt] & ~kModeMask) | (typeSel & kModeMask));
    SetRowMode(RowOfTag(tag));
}

void CRecStatusSet::ApplyToAll() {
    const int typeSel = m_pTypeCombo->GetCurSel();
    if (typeSel < 0) return;
    // Goes over the list rows, not the combo items, so channels the combo left out are changed
    // too.
    for (int k = 0; k < m_pChnList->GetCount(); ++k) {
        TRecParam* e = EntryOfTag(uint32_t(m_pChnList->GetItemAt(k)->GetTag()));
        if (!e) continue;
        (*e)[kModeAt] = uint8_t(((*e)[kModeAt] & ~kModeMask) | (typeSel & kModeMask));
        SetRowMode(k);
    }
}

void CRecStatusSet::SaveChanged() {
    if (!m_pLibData || !m_pNvrRecord || Waiting()) return;
    std::array<uint8_t, kRecModeMapLen> map;
    // All ones is mode 3 for each channel number, so numbers not written below go out as 3.
    map.fill(0xFF);
    bool turnedOff = false;
    for (size_t i = 0; i < m_aRecParam.size(); ++i) {
        const TRecParam& e = m_aRecParam[i];
        uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
        // The place in the map comes from the channel's number, not its row. Numbers 1 to 4 with
        // modes 0, 1, 2 and 1 give 0xC6 and 0x7F in the first two bytes, number 0 staying at 3.
        if (m_pLibData->GetEncChnInfo(e[1], e[0], chn) == 1) SetRecModeOfChannel(&map, chn[kChnNoAt], e[kModeAt]);
        uint8_t cached[NCLIB_ENCCHN_ITEM] = {};
        TRecParam org{};
        // An entry whose original cannot be read from the cache stops the save before anything is
        // sent; this is logged, without a message box.
        if (m_pLibData->GetEncChnInfoByIndex(uint16_t(i), cached) != 1 ||
            m_pLibData->GetRecParam(cached[kChnDevAt], cached[kChnIdxAt], org.data()) != 1) {
            NcLogError("获取原录像参数失败.\n");
            return;
        }
        // The copy taken at load decides; the value just read from the cache stands in where that
        // copy has no entry i.
        const uint8_t was =
            m_aRecParamOrg.size() > i ? m_aRecParamOrg[i][kModeAt] & kModeMask : org[kModeAt] & kModeMask;
        if (was != kModeOff && (e[kModeAt] & kModeMask) == kModeOff) turnedOff = true;
    }
    // One question covers however many channels are turned off. Any answer but Yes returns with
    // the edits kept.
    if (turnedOff && ShowMessage(LangStr(42010), LangStr(63108), kAskFlags) != kAnswerYes) return;
    TNcChnRecMode mode;
    std::memcpy(mode.abyData, map.data(), sizeof mode.abyData);
    // The NVR's answer is awaited on the asker's thread; the window shows that it waits.
    INVRRecord* record = m_pNvrRecord;
    ShowWaiting(true);
    // The job holds copies of the dispatcher pointer and the map, since this function's locals are
    // gone by the time it runs.
    const bool asked = m_asker.Ask([this, record, mode]() -> CNvrAsker::Answer {
        const int rc = record->SetChnRecMode(mode);
        return [this, rc]() { TakeSaveResult(rc); };
    });
    if (!asked) ShowWaiting(false);
}

// Anything but 0 is a refusal: the window stays open with the edits, so the operator can save
// again.
void CRecStatusSet::TakeSaveResult(int rc) {
    ShowWaiting(false);
    if (rc != 0) {
        NcLogError("CDlgRecControl::SaveChanged: failed to SetChnRecMode.\n");
        char text[512];
        const std::string why = m_env.errorText ? m_env.errorText(uint32_t(rc)) : std::string();
        // The language text is the format string and is given one string argument, so a
        // translation must keep exactly that one placeholder. Longer results are cut at 511
        // characters.
        std::snprintf(text, sizeof text, LangStr(42011), why.c_str());
        ShowMessage(text, LangStr(63108), kTellFlags);
        return;
    }
    // The cache is updated before the close, as closing leads to the object's deletion.
    KeepInCache();
    Close(kClosedSaved);
}

void CRecStatusSet::KeepInCache() {
    // The NVR took the modes: the client's record parameters follow them, as a change notice
    // of the NVR would (its body: the 8-byte head, then the entry), so that the next window
    // of this NVR shows them.
    if (!m_pLibData) return;
    for (const TRecParam& e : m_aRecParam) {
        // 153 bytes: the head stays zero and the entry follows, so its mode byte lands at offset
        // 10.
        uint8_t notice[kNoticeHead + kRecParamLen] = {};
        std::memcpy(notice + kNoticeHead, e.data(), kRecParamLen);
        m_pLibData->UpdateRecParam(notice, sizeof notice);
    }
}

LRESULT CRecStatusSet::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT r = CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    if (!m_bControlsReady || !m_pLibData) return r;
    for (int k = 0; k < m_pChnList->GetCount(); ++k) {
        SetRowOnline(k);
        SetRowMode(k);
    }
    // Refilling empties the type combo, so the selected mode is remembered and selected again.
    const int typeSel = m_pTypeCombo->GetCurSel();
    FillTypeCombo();
    if (typeSel >= 0) m_pTypeCombo->SelectItem(typeSel);
    m_pChnCombo->Invalidate();
    return r;
}

LRESULT CRecStatusSet::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    // Other timers are reported as not handled. A Win32 timer repeats until it is killed, so this
    // one is stopped before its single use.
    bHandled = FALSE;
    if (UINT(wParam) != kTimerScrollDropDown || !m_bControlsReady) return 0;
    bHandled = TRUE;
    ::KillTimer(m_hWnd, kTimerScrollDropDown);
    ScrollDropDownToSelection();
    return 0;
}

// The open channel list shows the selected channel at its top: on an NVR with many channels it
// would open at the first one.
void CRecStatusSet::ScrollDropDownToSelection() {
    CComboWnd* drop = m_pChnCombo ? m_pChnCombo->GetDropWindow() : nullptr;
    CPaintManagerUI* pm = drop ? drop->GetManager() : nullptr;
    auto* box = pm ? dynamic_cast<CContainerUI*>(pm->GetRoot()) : nullptr;
    const int sel = m_pChnCombo ? m_pChnCombo->GetCurSel() : -1;
    CControlUI* item = box && sel >= 0 ? m_pChnCombo->GetItemAt(sel) : nullptr;
    // Nothing is scrolled if the list was closed before the timer ran or no channel is selected.
    if (!item) return;
    const RECT inner = box->GetPos(), at = item->GetPos();
    const SIZE pos = box->GetScrollPos();
    // The item's distance from the top of the box's content is added to the present scroll offset.
    // At offset 0, with the box at 100, an inset of 2 and the item at 190, the new offset is 88.
    box->SetScrollPos(SIZE{pos.cx, pos.cy + (at.top - inner.top - box->GetInset().top)});
}

void CRecStatusSet::OnNotify(TNotifyUI& msg) {
    if (!m_bControlsReady || !msg.pSender) return;
    const std::string type = msg.sType.GetData();
    const std::string name = msg.pSender->GetName().GetData();
    auto is = [&name](const char* n) { return strcasecmp(name.c_str(), n) == 0; };
    if (type == uinotify::kBnClick) {
        // Closing is handled before the check for waiting, so it works during a load or save; the
        // other buttons do nothing then.
        if (is("closebtn") || is("nvr_rec_set_cancel")) return Close(kClosedCancel);
        if (Waiting()) return;
        if (is("nvr_rec_button_apply_all")) return ApplyToAll();
        if (is("nvr_rec_set_ok")) return SaveChanged();
    } else if (type == uinotify::kCbnItemselect) {
        if (is("nvr_rec_set_combox_chn_type")) return OnTypeSelected();
        if (is("nvr_rec_set_combox_chn_num")) return ShowChannelMode();
    } else if (type == uinotify::kLnItemselect) {
        if (is("nvr_rec_list_chn_info")) return OnListSelected();
    } else if (type == uinotify::kCbnDropdown) {
        if (is("nvr_rec_set_combox_chn_num") && m_pChnCombo->GetCurSel() >= 0)
            ::SetTimer(m_hWnd, kTimerScrollDropDown, kScrollDropDownMs, nullptr);
    }
}
