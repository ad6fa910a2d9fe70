/*
 * Lists the alarms the host holds, one row per key, and acts on the ticked ones. RefreshList
 * copies the host's keys into m_aAlarmKeys and adds rows without text; GetItemText then supplies
 * the cells, finding the alarm by the key at the row's index. Rows and keys must therefore stay in
 * the same order. Clearing and linkage both collect their keys through CheckedKeys. The host's
 * functions are optional, so they are tested before they are called.
 */
#include "client/uikit/alarm_info_wnd.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/byte_order.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/notify_types.h"
#include "client/uikit/lang_str.h"

namespace {

std::string Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    // Output is cut at 511 characters, so a long device name shortens the text instead of
    // overrunning the buffer.
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// The alarm's NVR: the instance number of the key's bits 16 to 23.
IUikitNvr* NvrOfKey(uint32_t key) { return UikitNvr(int((key >> 16) & 0xFF)); }

}  // namespace

std::string FormatAlarmTime(int64_t nvrTime, int offsetHours) {
    // The NVR's offset is taken off first because localtime_r adds the client's own zone. With an
    // offset of 8, 28800 seconds are subtracted, so an nvrTime of 28800 gives 0 and shows the
    // fixed 2038 date.
    int64_t t = nvrTime - int64_t(offsetHours) * 3600;
    if (t <= 0) return Printf("%d-%02d-%02d %02d:%02d:%02d", 2038, 1, 1, 1, 1, 1);
    time_t v = time_t(t);
    struct tm f {};
    if (!localtime_r(&v, &f)) return Printf("%d-%02d-%02d %02d:%02d:%02d", 0, 0, 0, -1, -1, -1);
    return Printf("%d-%02d-%02d %02d:%02d:%02d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min,
                  f.tm_sec);
}

std::string AlarmTypeText(const uint8_t* record, size_t len) {
    if (!record || len <= kAlarmType) return LangStr(286);
    // The type byte counts only for classes 0 and 1; a higher class is shown with the text of type
    // 0.
    int t = record[kAlarmClass] <= 1 ? record[kAlarmType] : 0;
    if (t <= 14) return LangStrOf(TextNoIn(271, 285, t));
    // Types 50 to 60 map to a second run of texts: type 53 passes index 3 of the range 50527 to
    // 50537. Types 15 to 49 fall through to text 286.
    if (t >= 50 && t <= 60) return LangStrOf(TextNoIn(50527, 50537, t - 50));
    if (t == 71) return LangStr(50538);
    return LangStr(286);
}

std::string AlarmSourceText(const uint8_t* record, size_t len, const IUikitNvr* nvr) {
    // The length check on the input byte also covers the origin byte, which lies just before it.
    if (!record || len <= kAlarmInput || !nvr || !nvr->HasCache()) return std::string();
    // Origins 1 to e are encoding channels and those above d are decoding channels; the numbers
    // between belong to neither. Below version 5120 the limits are 16 and 200. From 5120 on d is
    // 128, and a large-channel model from 7680 on has e at 128 too, which leaves no gap.
    int e = 16, d;
    uint32_t version = nvr->GetNvrVersion();
    if (version < 5120) {
        d = 200;
    } else {
        d = 128;
        if (version >= 7680 && nvr->IsLargeChannelModel()) e = 128;
        // Tested last, so it overrides the limits set above.
        if (nvr->IsFourChannelModel()) e = 4;
    }
    int origin = record[kAlarmOrigin], type = record[kAlarmClass] <= 1 ? record[kAlarmType] : 0;
    std::string name = nvr->GetName();
    if (origin == 0) {
        if (type == 3) return Printf("NVR(%s)-input%d", name.c_str(), record[kAlarmInput] + 1);
        if (type == 6) {
            if (record[kAlarmInput] == 0) return "NVR( Disk )";
            // Input 1 gives 0x43, shown as "C:", and input 2 gives "D:"; input 0 was handled above
            // as the disk in general.
            return Printf("NVR( %c: )", char(record[kAlarmInput] + 0x42));
        }
        return "NVR";
    }
    std::string chn;
    if (origin <= e) {
        if (nvr->GetEncChnName(origin, &chn)) return Printf("NVR(%s) Dvs(%s)", name.c_str(), chn.c_str());
        UikitLogError(
            "\xBB\xF1\xC8\xA1\xB2\xBB\xB5\xBD\xCF\xE0\xD3\xA6\xB5\xC4\xB1\xE0\xC2\xEB\xCD\xA8\xB5\xC0, AlarmOrigin: "
            "%d\n",
            origin);
        return std::string();
    }
    if (origin > d) {
        if (nvr->GetDecChnName(origin, &chn)) return Printf("NVR(%s) DEV(%s)", name.c_str(), chn.c_str());
        UikitLogError(
            "\xBB\xF1\xC8\xA1\xB2\xBB\xB5\xBD\xCF\xE0\xD3\xA6\xB5\xC4\xBD\xE2\xC2\xEB\xCD\xA8\xB5\xC0, AlarmOrigin: "
            "%d\n",
            origin);
        return std::string();
    }
    // Only origins in the gap get here: with e at 16 and d at 128, origin 17 takes text 269 and 18
    // to 128 take text 270.
    return origin == e + 1 ? LangStr(269) : LangStr(270);
}

void CWndAlarmInfo::Notify(TNotifyUI& msg) {
    if (msg.sType == uinotify::kPnWindowinit) {
        // The controls must be looked up before RefreshList, which does nothing without the list.
        m_pDetailList = static_cast<CListUI*>(m_PaintManager.FindControl("DetailList"));
        m_pClearAlarm = m_PaintManager.FindControl("ClearAlarm");
        m_pLinkageView = m_PaintManager.FindControl("LinkageView");
        RefreshList();
        return;
    }
    if (msg.sType != uinotify::kBnClick || !msg.pSender) return;
    CDuiString name = msg.pSender->GetName();
    if (strcasecmp(name, "closebtn") == 0 || strcasecmp(name, "Close") == 0) {
        CloseWith(1);
    } else if (OnCaptionButton(name, ECaptionSwap::kBoth)) {
    } else if (strcasecmp(name, "ClearAlarm") == 0) {
        ClearAlarm();
    } else if (strcasecmp(name, "LinkageView") == 0) {
        ShowLinkage();
    }
}

void CWndAlarmInfo::OnFinalMessage(HWND hWnd) {
    // Cleared only while it still points here, so an owner that already holds another window keeps
    // that pointer.
    if (m_ppOwner && *m_ppOwner == this) *m_ppOwner = nullptr;
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

void CWndAlarmInfo::RefreshList() {
    const TUikitHost& host = UikitHost();
    if (!m_pDetailList || !host.alarmKeys) return;
    m_pDetailList->RemoveAll();
    m_pDetailList->SetTextCallback(this);
    // A snapshot: the row index stays tied to these keys even if the host's alarms change before
    // the next refresh.
    m_aAlarmKeys = host.alarmKeys();
    for (size_t i = 0; i < m_aAlarmKeys.size(); ++i) {
        auto* row = new CListTextElementUI;
        row->SetFixedHeight(25);
        m_pDetailList->Add(row);
    }
    if (!m_aAlarmKeys.empty()) m_pDetailList->SelectItem(0, false);
    UpdateButtons();
}

void CWndAlarmInfo::UpdateButtons() {
    const TUikitHost& host = UikitHost();
    if (!m_pDetailList || !host.findAlarm) return;
    bool allowed = true;
    // The right is checked for the NVR of every listed alarm the host can still find, ticked or
    // not. One refusal disables clearing for the whole list, and so does a missing checkNvrRight
    // once an alarm is found.
    for (uint32_t key : m_aAlarmKeys) {
        TUikitAlarm alarm;
        if (!host.findAlarm(key, &alarm)) continue;
        allowed = host.checkNvrRight && host.checkNvrRight(alarm.nvrIndex, 4);
        if (!allowed) break;
    }
    bool present = host.alarmKeys && !host.alarmKeys().empty() && m_pDetailList->GetCount() > 0;
    if (m_pLinkageView) m_pLinkageView->SetEnabled(present);
    if (m_pClearAlarm) m_pClearAlarm->SetEnabled(present && allowed);
}

// The returned pointer refers to m_sCell, so it holds only until the next call. A row out of
// range, an alarm gone from the host or an unknown NVR gives an empty cell.
const char* CWndAlarmInfo::GetItemText(CControlUI*, int item, int subItem) {
    m_sCell.clear();
    const TUikitHost& host = UikitHost();
    TUikitAlarm alarm;
    if (item < 0 || size_t(item) >= m_aAlarmKeys.size() || !host.findAlarm ||
        !host.findAlarm(m_aAlarmKeys[item], &alarm))
        return m_sCell.c_str();
    IUikitNvr* nvr = NvrOfKey(m_aAlarmKeys[item]);
    const std::vector<uint8_t>& r = alarm.record;
    if (!nvr) return m_sCell.c_str();
    // The time is four little-endian bytes from offset 17, so the record needs at least 21 bytes;
    // a shorter one leaves the cell empty.
    if (subItem == 0 && r.size() >= kAlarmTime + 4)
        m_sCell = FormatAlarmTime(int64_t(LoadLe32(&r[kAlarmTime])), nvr->GetTimeOffsetHours());
    else if (subItem == 1)
        m_sCell = AlarmSourceText(r.data(), r.size(), nvr);
    else if (subItem == 2)
        m_sCell = AlarmTypeText(r.data(), r.size());
    return m_sCell.c_str();
}

// Appends to `keys`, so the caller passes an empty vector; otherwise the result would not tell
// whether a row was ticked. With nothing ticked it shows a message and returns false.
bool CWndAlarmInfo::CheckedKeys(std::vector<uint32_t>* keys) {
    std::vector<int> rows;
    if (m_pDetailList) m_pDetailList->GetCheckedItems(rows);
    for (int r : rows)
        if (r >= 0 && size_t(r) < m_aAlarmKeys.size()) keys->push_back(m_aAlarmKeys[size_t(r)]);
    if (!keys->empty()) return true;
    ShowNvrMessageBox(m_hWnd, 255, LangStr(268), LangStr(168), 0x2000);
    return false;
}

void CWndAlarmInfo::ClearAlarm() {
    // These are copies, so removing alarms from the host and rebuilding m_aAlarmKeys in
    // RefreshList do not disturb the loop.
    std::vector<uint32_t> keys;
    if (!CheckedKeys(&keys)) return;
    const TUikitHost& host = UikitHost();
    bool removed = false;
    for (uint32_t key : keys) {
        TUikitAlarm alarm;
        // An empty record is skipped because the state byte is written at offset 0 next.
        if (!host.findAlarm || !host.findAlarm(key, &alarm) || alarm.record.empty()) continue;
        alarm.record[kAlarmState] = 1;
        IUikitNvr* nvr = UikitNvr(alarm.nvrIndex);
        if (!nvr) continue;
        // Only an alarm the NVR was told of leaves the list; one whose notice could not be
        // sent stays, as the NVR still holds it.
        if (nvr->SendNvrAlarmNty(alarm.record.data(), alarm.record.size()) != 0) continue;
        if (host.delAlarm) host.delAlarm(key);
        removed = true;
    }
    // The open list drops the rows of the cleared alarms at once, without waiting for a notice
    // from the NVR; a list where nothing went keeps its ticks.
    if (removed) RefreshList();
}

void CWndAlarmInfo::ShowLinkage() {
    std::vector<uint32_t> keys;
    if (!CheckedKeys(&keys)) return;
    // The host gets a fixed table of 64 keys with the unused entries left at 0. Three ticked
    // alarms fill entries 0 to 2, and keys after the 64th are not passed on.
    uint32_t table[64] = {0};
    for (size_t i = 0; i < keys.size() && i < 64; ++i) table[i] = keys[i];
    if (UikitHost().applyAlarmScheme) UikitHost().applyAlarmScheme(table);
}
