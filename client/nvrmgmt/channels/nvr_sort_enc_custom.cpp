/*
 * Lets the user rearrange the encoder channels of one NVR and sends each channel its new number.
 * The order is read from the library cache into two vectors: m_vOld stays as read, and m_vNew is
 * changed by the move buttons and header clicks. Each change is made in the vector first and the
 * list control is then refilled from it, so list rows and vector indexes match. OK compares the
 * two by key and, if they differ, starts a timer on the busy label. Its notification reaches
 * OnNotify, which runs ApplyOrder to send the numbers and reload both lists.
 */
#include "client/nvrmgmt/channels/nvr_sort_enc_custom.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "compat/uitk/list.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr WPARAM kClosedCancel = 2;
constexpr uint32_t kKindEncoder = 7;
// Offsets into a cached channel record. The name field fills bytes 26 to 61 and the number follows
// directly at 62.
constexpr size_t kChnDevAt = 0, kChnIdxAt = 5, kChnNameAt = 26, kChnNameLen = 36, kChnNoAt = 62;
constexpr uint8_t kDevTypeEncoder = 2;
constexpr char kBusyLabel[] = "IDC_Wait_ChangeDeviceTree";

// These undo the key packing of LoadEncOrder; the narrowing drops the higher bytes. Key 0x07010302
// gives device 3 and channel 2.
uint8_t DevOf(uint32_t key) { return uint8_t(key >> 8); }
uint8_t ChnOf(uint32_t key) { return uint8_t(key); }

}  // namespace

std::vector<TEncOrderRow> LoadEncOrder(const CNCLibData& lib, uint8_t insId) {
    std::vector<TEncOrderRow> rows;
    // Every channel of the cache, also those of devices with several channels.
    const uint32_t n = lib.GetEncChnCount();
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
        // An entry that cannot be read is left out, so there may be fewer rows than the count
        // says.
        if (lib.GetEncChnInfoByIndex(uint16_t(i), chn) != 1) continue;
        TEncOrderRow r;
        // One byte each for kind, NVR, device and channel index. OnOK compares rows by this key
        // and ApplyOrder takes the device and channel back out of it.
        r.key = kKindEncoder << 24 | uint32_t(insId) << 16 | uint32_t(chn[kChnDevAt]) << 8 | chn[kChnIdxAt];
        r.number = chn[kChnNoAt];
        const char* name = reinterpret_cast<const char*>(chn + kChnNameAt);
        // A name that fills all 36 bytes has no terminator, so the length is bounded to keep the
        // number byte out of the text.
        r.name.assign(name, strnlen(name, kChnNameLen));
        rows.push_back(r);
    }
    return rows;
}

// The third value, keep, tells the caller to leave the buttons as they are, because no valid row
// is selected. Of three rows, row 0 can go down, row 1 both ways and row 2 up; a single row can go
// nowhere.
TMoveButtons MoveButtonsFor(int sel, int count) {
    if (sel < 0 || sel >= count) return {false, false, true};
    if (sel == 0) return {false, count > 1, false};
    if (sel == count - 1) return {true, false, false};
    return {true, true, false};
}

// The number sits at index 8, and ApplyOrder reads it back from there for its call.
std::vector<uint8_t> ChnNumBody(uint8_t devId, uint8_t chnIdx, uint8_t number) {
    std::vector<uint8_t> b(10, 0);
    b[0] = devId;
    b[1] = kDevTypeEncoder;
    b[4] = 1;
    b[5] = chnIdx;
    b[8] = number;
    b[9] = 1;
    return b;
}

CNvrSortEncCustom::CNvrSortEncCustom(uint8_t insId, TSortEncEnv env) : m_byNvrInsId(insId), m_env(std::move(env)) {
    On(uinotify::kBnClick, "NvrSortEncCustomClosebtn", [this](TNotifyUI&) { CloseWith(kClosedCancel); });
    On(uinotify::kBnClick, "NvrSortEncCustomCancelbtn", [this](TNotifyUI&) { CloseWith(kClosedCancel); });
    On(uinotify::kBnClick, "NvrSortEncCustomOKbtn", [this](TNotifyUI&) { OnOK(); });
    On(uinotify::kBnClick, "MakeListUpBtn", [this](TNotifyUI&) { MoveUp(); });
    On(uinotify::kBnClick, "MakeListDownBtn", [this](TNotifyUI&) { MoveDown(); });
}

void CNvrSortEncCustom::InitWindow() {
    m_pOldList = Ctl<CListUI>("OldSortEncList");
    m_pNewList = Ctl<CListUI>("NewSortEncList");
    // No row is selected yet, and UpdateMoveButtons changes nothing without a selection, so the
    // buttons must be disabled here.
    for (const char* b : {"MakeListUpBtn", "MakeListDownBtn"})
        if (CControlUI* c = m_PaintManager.FindControl(b)) c->SetEnabled(false);
    SetShown(kBusyLabel, false);
    LoadOrder();
    FillList(m_pOldList, m_vOld);
    FillList(m_pNewList, m_vNew);
}

// The owner is told while the object is still whole. The object then deletes itself, so it must
// come from new, and nothing may touch it after this call.
void CNvrSortEncCustom::OnFinalMessage(HWND hWnd) {
    if (m_env.closed) m_env.closed(this);
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

void CNvrSortEncCustom::OnDisconnectNvr(uint8_t insId) {
    if (insId == m_byNvrInsId) CloseWith(kClosedCancel);
}

// Without a library both orders are empty. The new order starts as a copy, so OK without a change
// finds no difference.
void CNvrSortEncCustom::LoadOrder() {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    m_vOld = lib ? LoadEncOrder(*lib, m_byNvrInsId) : std::vector<TEncOrderRow>();
    m_vNew = m_vOld;
}

// The number shown is the one the row carries, not its position, so a moved channel keeps its old
// number on screen until the order has been applied and read again.
void CNvrSortEncCustom::FillList(CListUI* list, const std::vector<TEncOrderRow>& rows) {
    if (!list) return;
    list->RemoveAll();
    for (const TEncOrderRow& r : rows) {
        auto* row = new CListTextElementUI();
        row->SetTag(r.key);
        list->Add(row);
        row->SetText(0, std::to_string(r.number).c_str());
        row->SetText(1, r.name.c_str());
    }
}

void CNvrSortEncCustom::UpdateMoveButtons() {
    if (!m_pNewList) return;
    const TMoveButtons b = MoveButtonsFor(m_pNewList->GetCurSel(), m_pNewList->GetCount());
    if (b.keep) return;
    if (CControlUI* c = m_PaintManager.FindControl("MakeListUpBtn")) c->SetEnabled(b.up);
    if (CControlUI* c = m_PaintManager.FindControl("MakeListDownBtn")) c->SetEnabled(b.down);
}

void CNvrSortEncCustom::Select(int row) {
    if (m_pNewList && row >= 0 && row < m_pNewList->GetCount()) m_pNewList->SelectItem(row);
    UpdateMoveButtons();
}

// With row 2 selected, entries 2 and 1 change places and row 1 is selected, so repeated clicks
// carry the same channel upward. The check covers both the top row and no selection.
void CNvrSortEncCustom::MoveUp() {
    const int s = m_pNewList ? m_pNewList->GetCurSel() : -1;
    if (s <= 0 || size_t(s) >= m_vNew.size()) return;
    std::swap(m_vNew[size_t(s)], m_vNew[size_t(s - 1)]);
    FillList(m_pNewList, m_vNew);
    Select(s - 1);
}

void CNvrSortEncCustom::MoveDown() {
    const int s = m_pNewList ? m_pNewList->GetCurSel() : -1;
    // Stops at the last row, with no selection and on an empty order.
    if (s < 0 || size_t(s + 1) >= m_vNew.size()) return;
    std::swap(m_vNew[size_t(s)], m_vNew[size_t(s + 1)]);
    FillList(m_pNewList, m_vNew);
    Select(s + 1);
}

// A header of the new list sorts the order itself, so that what the rows show is what the
// move buttons and the numbering work on.
namespace {

// Rows by the clicked column, each click turning the direction.
void SortRows(std::vector<TEncOrderRow>& rows, bool byName, bool* descending) {
    *descending = !*descending;
    const bool down = *descending;
    // A stable sort keeps rows of equal name or number in the order they had.
    std::stable_sort(rows.begin(), rows.end(), [byName, down](const TEncOrderRow& a, const TEncOrderRow& b) {
        // Numbers are subtracted as int, so 3 - 5 gives -2 and does not wrap.
        const int c = byName ? a.name.compare(b.name) : int(a.number) - int(b.number);
        return down ? c > 0 : c < 0;
    });
}

}  // namespace

// One direction flag serves both columns, so a click on the name after one on the number turns the
// direction too. The sorted order is a real change that OK will send.
void CNvrSortEncCustom::SortNewBy(bool byName) {
    SortRows(m_vNew, byName, &m_bSortDescending);
    FillList(m_pNewList, m_vNew);
    UpdateMoveButtons();
}

// The current order is only shown sorted: OK compares the new order with it as it was read.
void CNvrSortEncCustom::SortOldBy(bool byName) {
    std::vector<TEncOrderRow> shown = m_vOld;
    SortRows(shown, byName, &m_bOldSortDescending);
    FillList(m_pOldList, shown);
}

void CNvrSortEncCustom::OnOK() {
    m_bOrderChanged = false;
    // Rows are compared place by place, by key alone; differing names or numbers do not count as a
    // change.
    for (size_t i = 0; i < m_vNew.size() && i < m_vOld.size(); ++i)
        if (m_vNew[i].key != m_vOld[i].key) m_bOrderChanged = true;
    if (m_bOrderChanged) {
        if (CControlUI* label = m_PaintManager.FindControl(kBusyLabel)) {
            label->SetText(LangStr(63112));
            label->SetVisible(true);
            // The order is applied from this timer, not here, so the label can be painted first.
            // The timer belongs to the label, which the skin must therefore contain.
            m_PaintManager.SetTimer(label, kTimerApply, kApplyDelayMs);
        }
    }
    if (m_env.sortTrees) m_env.sortTrees();
}

void CNvrSortEncCustom::ApplyOrder() {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    IPUDisp* pu = m_env.pu ? m_env.pu() : nullptr;
    if (!lib || !pu) return;
    CControlUI* label = m_PaintManager.FindControl(kBusyLabel);
    // The position is the number, counted from 0: the third row is sent as 2. All rows up to the
    // limit are sent, not just those that moved.
    for (size_t i = 0; i < m_vNew.size() && i < size_t(kMaxNumbered); ++i) {
        const uint32_t key = m_vNew[i].key;
        if (key >> 24 != kKindEncoder) continue;
        TDevInfo dev;
        // A device no longer in the cache is skipped, but its position stays used, so later rows
        // do not move up.
        if (lib->GetDvsBaseInfo(DevOf(key), &dev) != 1) continue;
        const std::vector<uint8_t> body = ChnNumBody(DevOf(key), ChnOf(key), uint8_t(i));
        if (pu->SetChnNum(body.data(), body[8], 1) != 0) {
            // The rows before this one keep their new numbers; the rest are not sent.
            if (label) {
                char text[160];
                std::snprintf(text, sizeof text, LangStr(398), int(i));
                label->SetText(text);
                m_PaintManager.SetTimer(label, kTimerErrorEnd, kErrorMs);
            }
            // Neither order is reloaded on failure, so they still differ and another OK sends the
            // numbers again from the first row.
            return;
        }
    }
    if (label) label->SetVisible(false);
    // Reading again shows the numbers the cache now holds and makes them the order the next OK
    // compares with.
    LoadOrder();
    FillList(m_pNewList, m_vNew);
    FillList(m_pOldList, m_vOld);
}

void CNvrSortEncCustom::OnNotify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string type = msg.sType.GetData();
    const std::string name = msg.pSender->GetName().GetData();
    if (type == uinotify::kLnItemselect && name == "NewSortEncList") return UpdateMoveButtons();
    if (type == uinotify::kLhinHeaderclick && (name == "NewChnID" || name == "NewChnName"))
        return SortNewBy(name == "NewChnName");
    if (type == uinotify::kLhinHeaderclick && (name == "OldChnID" || name == "OldChnName"))
        return SortOldBy(name == "OldChnName");
    if (type == uinotify::kCtrlnTimer && name == kBusyLabel) {
        // wParam carries the timer's id. Killing it first makes each timer act just once, before
        // ApplyOrder may set the error timer on the same label.
        m_PaintManager.KillTimer(msg.pSender, UINT(msg.wParam));
        if (UINT(msg.wParam) == kTimerApply) return ApplyOrder();
        if (UINT(msg.wParam) == kTimerErrorEnd) msg.pSender->SetVisible(false);
    }
}
