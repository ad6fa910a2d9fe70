/*
 * Fetches one record per camera input from the NVR, shows the current entry of the chosen input
 * and writes edits into the record in memory. SetContext sizes the blocks, so it comes before
 * LoadData, which prepares one request per input and leaves the reading to the asker, or does it
 * itself if the asker declines. TakeRecords then copies the answers, finds the current entry and
 * shows it. The handlers reach that entry through Entry(), which combines the shown input with an
 * offset that must be looked up again whenever the input or its record changes. SaveData runs
 * CheckData, then passes the blocks on.
 */
#include "client/devicecfg/dvs_param_camera.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/devicecfg/dvs_cfg_controls.h"
#include "client/devicecfg/dvs_cfg_kinds.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"

namespace {

// The camera block: the id of the current entry, then 16 entries of 39 bytes.
constexpr size_t kCurEntryId = 17, kEntries = 18, kEntryLen = 39, kEntryCount = 16;
// Fields of an entry.
constexpr size_t kId = 0, kProtocol = 1, kAddress = 2, kComIndex = 3, kName = 6, kNameLen = 33;
// Three digits allow up to 999, but the address is one byte, so OnAddressChanged also holds it at
// 255.
constexpr int kNameChars = 16, kAddressChars = 3, kAddressMax = 255;
// The time-out of a read the NVR did not answer, and its text.
constexpr int kNoAnswer = 1, kNoAnswerText = 38142;
// The device record's counts: serial ports and PTZ camera inputs.
constexpr size_t kSerialPortCount = 4, kCameraCount = 7;

struct TPtzProtocol {
    const char* name;
    uint8_t number;
};
// The row order is only the order in the list. The number travels as the item's tag and is what
// the record stores, so PELCO_D_K may stand fourth and still be 26.
constexpr TPtzProtocol kProtocols[] = {
    {"SONY", 1},      {"AD", 2},        {"PELCO_D", 3}, {"PELCO_D_K", 26}, {"PIH", 4},    {"PELCO_P", 5},  {"PARCO", 6},
    {"AB", 7},        {"YUNTAI", 8},    {"Samsung", 9}, {"YAAN", 10},      {"AD169", 11}, {"KALATEL", 12}, {"JN", 13},
    {"WV_CS650", 14}, {"WV_CS680", 15}, {"ALEC", 16},   {"AB_P", 17},      {"AB_D", 18}};
// Repeats the PELCO_P row for devices that know no other protocol; its number has to match the one
// in the table.
constexpr TPtzProtocol kPelcoP = {"PELCO_P", 5};

// Protocols whose addresses have a range of their own.
struct TAddressRange {
    uint8_t protocol;
    int low, high;
};
// Both ends are allowed: protocol 3 takes 1 to 254, protocol 7 takes 1 to 64. A protocol without a
// row gets no range test.
constexpr TAddressRange kAddressRanges[] = {{3, 1, 254}, {7, 1, 64}};

std::string Trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    // Text of blanks alone ends here, as substr would throw on a start of npos. For "  12 " the
    // start is 2 and the last character is at 3, which gives "12".
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Hides the label's parent, so the field beside the label goes with it.
void SetRowShown(CControlUI* label, bool shown) {
    if (label && label->GetParent()) label->GetParent()->SetVisible(shown);
}

}  // namespace

CDvsParamCamera::CDvsParamCamera(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips)
    : CDvsCfgPage("camera_settings", owner, env, tips), m_vecTabs(CollectTabs(owner, "camera")) {
    // Binding comes first: InitPage sets the length limit through m_pAddress, which is null until
    // UpdateData has run.
    UpdateData(nullptr, false);
    InitPage();
}

// Only ties the member pointers to the controls, in either direction of the exchange. The values
// themselves move through ShowRecord, the notify handlers and CheckData.
bool CDvsParamCamera::UpdateData(CControlUI*, bool bSave) {
    TDataExchange dx;
    if (!StartExchange(&dx, bSave)) return true;
    BindLabels(&dx, {"IDC_STATIC_CAMERA_NAME", "IDC_STATIC_ADDRNO", "IDC_STATIC_CAMERA_TYPE", "IDC_STATIC_COMNO"});
    BindEdit(&dx, "IDC_EDIT_CAMERA_NAME", m_pName);
    BindEdit(&dx, "IDC_EDIT_ADDRNO", m_pAddress);
    BindCombo(&dx, "IDC_COMBO_CAMER_TYPE", m_pProtocol);
    BindCombo(&dx, "IDC_COMBO_COM_NO", m_pComNo);
    if (m_pName) m_pName->SetMaxChar(kNameChars);
    return true;
}

bool CDvsParamCamera::InitPage() {
    CPaintManagerUI* pm = GetOwner();
    if (m_pAddress) m_pAddress->SetMaxChar(kAddressChars);
    if (pm) {
        // CheckData looks at whether the name's row is visible, so hiding it here also switches
        // off the name checks there.
        SetRowShown(pm->FindControl("IDC_STATIC_COMNO"), false);
        SetRowShown(pm->FindControl("IDC_STATIC_CAMERA_NAME"), false);
    }
    return true;
}

void CDvsParamCamera::SetContext(CControlUI* ctrl, int context) {
    CDvsCfgPage::SetContext(ctrl, context);
    // The old position belongs to the previous device's records and would point into blocks that
    // are about to be sized anew.
    m_nShown = 0;
    m_nEntryAt = 0;
    if (m_tCtx.insId < 1 || m_tCtx.insId > 128)
        UikitLogInfo(" Error： CDvsParamCamera::SetParams byInstId = %d\n", m_tCtx.insId);
    SizeChnBlocks(&m_tBlocks, m_vecTabs, kCameraCount);
}

// Entries lie at 18 + i * 39; the last one starts at 603 and ends at 642, the length of the
// record. If two entries carry the wanted id, the first wins. 0 can mean "none" because no entry
// starts before 18.
size_t CDvsParamCamera::FindCurrentEntry() const {
    const uint8_t* rec = m_tBlocks.Edited(m_nShown);
    if (!rec) return 0;
    for (size_t i = 0; i < kEntryCount; ++i)
        if (rec[kEntries + i * kEntryLen + kId] == rec[kCurEntryId]) return kEntries + i * kEntryLen;
    return 0;
}

// Null until a current entry has been found, so callers test the result before they read or write.
uint8_t* CDvsParamCamera::Entry() {
    uint8_t* rec = m_tBlocks.Edited(m_nShown);
    return m_nEntryAt && rec ? rec + m_nEntryAt : nullptr;
}

// The camera records of a device as read from the NVR, away from the window thread.
struct CDvsParamCamera::TCameraRead {
    // Everything the read needs is copied in here beforehand, so the reading thread uses no member
    // of the page.
    uint8_t ins = 0;
    int type = 0;
    std::vector<std::array<uint8_t, kDvsChnAddrLen>> addrs;
    std::vector<std::vector<uint8_t>> records;
    size_t read = 0;  // the records that came, from the first
    int failed = 0;   // the code of the read that failed
};

// True means that the reading was started, not that the records came; a failed read shows up later
// in TakeRecords.
bool CDvsParamCamera::LoadData(CControlUI*) {
    // Makes Entry() null, so a selection made while the read runs does not write into the old
    // record.
    m_nEntryAt = 0;
    m_bLoaded = true;
    TDvsCfgDevice dev;
    if (!ReadDevice(&dev)) return false;
    if (!NvrReady() || !m_pEnv->getConfig) return false;
    // Each camera input's record names its input in the channel byte of its address.
    auto state = std::make_shared<TCameraRead>();
    state->ins = m_tCtx.insId;
    state->type = m_tBlocks.Type();
    TDvsPageContext ctx = m_tCtx;
    for (size_t i = 0; i < m_tBlocks.Count(); ++i) {
        // A copy of the context is changed, so the page's own channel stays as it was.
        ctx.chnId = uint8_t(i);
        std::array<uint8_t, kDvsChnAddrLen> addr{};
        BuildDvsChnAddr(ctx, uint8_t(state->type), addr.data());
        state->addrs.push_back(addr);
        state->records.emplace_back(m_tBlocks.Len(), 0);
    }
    auto getConfig = m_pEnv->getConfig;
    // Stops at the first failure without counting that record: if the third of four inputs fails,
    // read stays at 2 and the first two are complete.
    auto read = [state, getConfig] {
        for (; state->read < state->addrs.size(); ++state->read) {
            std::vector<uint8_t>& rec = state->records[state->read];
            state->failed = getConfig(state->ins, state->addrs[state->read].data(), uint8_t(state->type), rec.data(),
                                      uint32_t(rec.size()));
            if (state->failed != 0) {
                UikitLogError("取得设备参数失败, 类型: %d\n", state->type);
                return;
            }
        }
    };
    // A new load drops the answer of the one before.
    m_pAsker = std::make_unique<CNvrAsker>(state->ins);
    // Set before the request is made, because TakeRecords takes it back, and in the fallback below
    // that happens before this method returns.
    ShowReading(true);
    // The outer function only reads; what touches the page is in the function it returns. That one
    // holds a plain pointer to the page, which is why the asker belongs to the page and ends
    // before it.
    const bool asked = m_pAsker->Ask([read, state, this]() -> CNvrAsker::Answer {
        read();
        return [state, this] { TakeRecords(*state); };
    });
    if (!asked) {
        // Without the asker the same two steps run here, and the caller waits for the NVR.
        read();
        TakeRecords(*state);
    }
    return true;
}

void CDvsParamCamera::TakeRecords(const TCameraRead& state) {
    ShowReading(false);
    // The block count is tested as well, since a SetContext during the read may have changed it.
    for (size_t i = 0; i < state.read && i < m_tBlocks.Count(); ++i) {
        std::memcpy(m_tBlocks.Edited(i), state.records[i].data(), m_tBlocks.Len());
        m_tBlocks.Keep(i);
    }
    // An incomplete answer keeps the records that came but selects no entry. Only the missing
    // answer has a message here; other codes were logged by the reader.
    if (state.read < m_tBlocks.Count()) {
        if (state.failed == kNoAnswer) ShowError(LangStr(kNoAnswerText), "Refresh");
        return;
    }
    m_nShown = 0;
    m_nEntryAt = FindCurrentEntry();
    ShowRecord();
    if (!m_vecTabs.empty() && m_tBlocks.Count()) m_vecTabs[0]->Selected(true);
}

void CDvsParamCamera::ShowReading(bool reading) {
    m_bReading = reading;
    CPaintManagerUI* pm = GetOwner();
    if (CControlUI* sign = pm ? pm->FindControl(kBusySign) : nullptr) sign->SetVisible(reading);
    for (CControlUI* c : std::initializer_list<CControlUI*>{m_pName, m_pAddress, m_pProtocol, m_pComNo})
        if (c) c->SetEnabled(!reading);
}

void CDvsParamCamera::FillLists() {
    // Emptied before the device is looked up, so a failed lookup leaves empty lists and not those
    // of another device.
    if (m_pProtocol) m_pProtocol->RemoveAll();
    if (m_pComNo) m_pComNo->RemoveAll();
    TDvsCfgDevice dev;
    if (!ReadDevice(&dev)) return;
    if (m_pProtocol) {
        if (IsDvsPelcoPOnly(dev.typeText))
            AddComboItem(m_pProtocol, kPelcoP.name, kPelcoP.number);
        else
            for (const TPtzProtocol& p : kProtocols) AddComboItem(m_pProtocol, p.name, p.number);
        m_pProtocol->SetEnabled(true);
    }
    if (m_pAddress) m_pAddress->SetEnabled(true);
    // The names count from 1 and the positions from 0: a device with two ports gets COM1 at 0 and
    // COM2 at 1, and the record stores the position.
    for (int i = 1; m_pComNo && i <= dev.cap[kSerialPortCount]; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "COM%d", i);
        AddComboItem(m_pComNo, text);
    }
}

void CDvsParamCamera::ShowRecord() {
    // The lists come first, because the selections below look up tags and positions in them.
    FillLists();
    const uint8_t* entry = Entry();
    if (!entry) return;
    if (m_pProtocol && m_pProtocol->GetCount() > 0) {
        // A number that is not in the list falls back to the first row.
        int at = 0;
        for (int i = 0; i < m_pProtocol->GetCount(); ++i)
            if (m_pProtocol->GetItemAt(i)->GetTag() == entry[kProtocol]) {
                at = i;
                break;
            }
        m_pProtocol->SelectItem(at, false);
    }
    // A port index beyond what the device reports is not selected.
    if (m_pComNo && entry[kComIndex] < m_pComNo->GetCount()) m_pComNo->SelectItem(entry[kComIndex], false);
    if (m_pAddress) m_pAddress->SetText(std::to_string(entry[kAddress]).c_str());
    if (m_pName) {
        // One byte longer than the field, so a name that fills all 33 bytes still ends in a zero.
        char name[kNameLen + 1] = {};
        std::memcpy(name, entry + kName, kNameLen);
        m_pName->SetText(name);
    }
}

void CDvsParamCamera::OnCameraSelected() {
    const size_t input = SelectedTab(m_vecTabs);
    m_nShown = input < m_tBlocks.Count() ? input : 0;
    // Each input has its own current entry, so the offset of the previous tab cannot be kept.
    m_nEntryAt = FindCurrentEntry();
    ShowRecord();
}

void CDvsParamCamera::OnProtocolSelected() {
    uint8_t* entry = Entry();
    if (!entry || !m_pProtocol || m_pProtocol->GetCurSel() < 0) return;
    // The tag is stored, not the position: the fourth row of the full list gives 26.
    entry[kProtocol] = uint8_t(m_pProtocol->GetItemAt(m_pProtocol->GetCurSel())->GetTag());
}

void CDvsParamCamera::OnAddressChanged() {
    // Should setting the text raise the change notice again, 255 is no longer above the limit and
    // the handler ends there.
    if (m_pAddress && std::atoi(m_pAddress->GetText().GetData()) > kAddressMax)
        m_pAddress->SetText(std::to_string(kAddressMax).c_str());
}

bool CDvsParamCamera::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return false;
    if (msg.sType == uinotify::kCbnItemselect && msg.pSender == m_pProtocol) {
        OnProtocolSelected();
        return true;
    }
    if (msg.sType == uinotify::kCbnItemselect && msg.pSender == m_pComNo) {
        if (uint8_t* entry = Entry(); entry && m_pComNo->GetCurSel() >= 0)
            entry[kComIndex] = uint8_t(m_pComNo->GetCurSel());
        return true;
    }
    if (msg.sType == uinotify::kEnTextchanged && msg.pSender == m_pAddress) {
        OnAddressChanged();
        return true;
    }
    if (msg.sType == uinotify::kOpnSelectchanged)
        for (COptionUI* tab : m_vecTabs)
            if (msg.pSender == tab) {
                OnCameraSelected();
                return true;
            }
    return false;
}

bool CDvsParamCamera::Refuse(const char* text, CControlUI* beside) {
    CPaintManagerUI* pm = GetOwner();
    // The PTZ tab is brought forward first, so the message and the focus land on a control the
    // user can see.
    if (auto* option = pm ? dynamic_cast<COptionUI*>(pm->FindControl("ptzconfig")) : nullptr) option->Selected(true);
    ShowError(text, beside ? beside->GetName().GetData() : "save");
    if (beside) beside->SetFocus();
    return false;
}

// Besides checking, this puts the name and address into the entry; protocol and port got there on
// selection. Without a current entry there is nothing to check and the answer is yes.
bool CDvsParamCamera::CheckData(CControlUI*) {
    uint8_t* entry = Entry();
    if (!entry) return true;
    UpdateData(nullptr, true);
    if (m_pName && m_pName->GetParent() && m_pName->GetParent()->IsVisible()) {
        const std::string name = Trimmed(m_pName->GetText().GetData());
        if (name.empty()) return Refuse(LangStr(11313), m_pName);
        if (name.find_first_of(" \t") != std::string::npos) return Refuse(LangStr(11314), m_pName);
        std::memset(entry + kName, 0, kNameLen);
        std::memcpy(entry + kName, name.data(), std::min(name.size(), kNameLen - 1));
    }
    const std::string address = Trimmed(m_pAddress ? m_pAddress->GetText().GetData() : "");
    if (address.empty()) return Refuse(LangStr(11315), m_pAddress);
    if (!m_pProtocol || m_pProtocol->GetCurSel() < 0) return Refuse(LangStr(11316), m_pProtocol);
    const int value = std::atoi(address.c_str());
    for (const TAddressRange& r : kAddressRanges) {
        // Skips rows of other protocols and values within range. Address 255 passes the byte limit
        // but is refused for protocol 3, and the message names 1 and 254.
        if (entry[kProtocol] != r.protocol || (value >= r.low && value <= r.high)) continue;
        char text[256];
        // The language text serves as the format, so every translation needs two whole-number
        // places, low before high.
        std::snprintf(text, sizeof text, LangStr(11317), r.low, r.high);
        return Refuse(text, m_pAddress);
    }
    entry[kAddress] = uint8_t(value);
    return true;
}

bool CDvsParamCamera::SaveData(CControlUI*) {
    // Nothing goes to the NVR before its records came.
    if (m_bReading) return false;
    // The order matters: the typed address reaches the record only in CheckData.
    return CheckData(nullptr) && SaveChnBlocks(&m_tBlocks);
}
