/*
 * Shows the settings of one serial port at a time and lets the user change its baud rate. The
 * constructor binds the controls and fills the fixed lists, SetContext sizes the port blocks, and
 * LoadData reads them and shows the first. A tab change moves m_nShown and redraws from the edited
 * block of that port, so a rate chosen on one tab is still there on return. The baud rate list is
 * the one control whose changes are written into a block here; SaveData then passes the blocks on
 * together.
 */
#include "client/devicecfg/dvs_param_serial.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/byte_order.h"
#include "client/devicecfg/dvs_cfg_controls.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"

namespace {

// Fields of the serial block.
constexpr size_t kSerialType = 1, kBaudRate = 2, kLocalPort = 12, kDestIp = 14, kDestPort = 18, kConnType = 20,
                 kProtocol = 21, kSerialId = 22;
// The order here is the order of the list. A rate that is not among them gets an item of its own
// in FillBaudRates.
constexpr uint32_t kBaudRates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200};
// The position is the value of the type byte, so 3 selects RS485; reordering the names would show
// the wrong type.
constexpr const char* kSerialTypes[] = {"NONE", "RS232", "RS422", "RS485"};
// The serial port count of the device record.
constexpr size_t kSerialPortCount = 4;

// A value without an item, such as 9 in a list of four, leaves the selection as it was.
void SelectIndex(CComboUI* combo, int index) {
    if (combo && index >= 0 && index < combo->GetCount()) combo->SelectItem(index, false);
}

}  // namespace

CDvsParamSerial::CDvsParamSerial(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips)
    : CDvsCfgPage("Serial_port_parameter", owner, env, tips), m_vecTabs(CollectTabs(owner, "serial_port")) {
    // Binding has to come first, because InitPage fills only the lists whose pointers are already
    // set.
    UpdateData(nullptr, false);
    InitPage();
}

bool CDvsParamSerial::UpdateData(CControlUI*, bool bSave) {
    TDataExchange dx;
    if (!StartExchange(&dx, bSave)) return true;
    BindLabels(&dx, {"IDC_STATIC_SERIALID", "IDC_STATIC_PROTOCOLTYPE", "IDC_STATIC_CONNTYPE", "IDC_STATIC_DESTPORT",
                     "IDC_STATIC_DESTIP", "IDC_STATIC_LOCAL_PORT", "IDC_STATIC_BAUDRATE", "IDC_STATIC_SERIALTYPE"});
    BindEdit(&dx, "IDC_EDIT_SERIALID", m_pSerialId);
    BindEdit(&dx, "IDC_EDIT_DESTPORT", m_pDestPort);
    BindControl(&dx, "IDC_IPADDRESS_DESTIP", m_pDestIp);
    BindEdit(&dx, "IDC_EDIT_LOCAL_PORT", m_pLocalPort);
    BindCombo(&dx, "IDC_COMBO_PROTOCOLTYPE", m_pProtocol);
    BindCombo(&dx, "IDC_COMBO_CONNTYPE", m_pConnType);
    BindCombo(&dx, "IDC_COMBO_BAUDRATE", m_pBaudRate);
    BindCombo(&dx, "IDC_COMBO_SERIALTYPE", m_pSerialType);
    BindCheckButton(&dx, "IDC_CHECK_INITSTATE", m_pInitState);
    return true;
}

bool CDvsParamSerial::InitPage() {
    if (m_pSerialType) {
        // Emptied first, so that a second call does not double the items.
        m_pSerialType->RemoveAll();
        for (const char* name : kSerialTypes) AddComboItem(m_pSerialType, name);
        m_pSerialType->SetEnabled(false);
    }
    if (m_pConnType) {
        m_pConnType->RemoveAll();
        for (const char* text : {LangStr(11219), LangStr(11220), LangStr(11221), LangStr(11222), LangStr(11223)})
            AddComboItem(m_pConnType, text);
        // The five texts above take indexes 0 to 4, so this item answers to connection byte 5.
        AddComboItem(m_pConnType, "SSL");
    }
    if (m_pProtocol) {
        m_pProtocol->RemoveAll();
        for (const char* text : {LangStr(11224), LangStr(11225)}) AddComboItem(m_pProtocol, text);
    }
    return true;
}

void CDvsParamSerial::SetContext(CControlUI* ctrl, int context) {
    CDvsCfgPage::SetContext(ctrl, context);
    // The port shown until now may have no block after the resizing, so showing starts again at
    // the first.
    m_nShown = 0;
    SizeChnBlocks(&m_tBlocks, m_vecTabs, kSerialPortCount);
}

bool CDvsParamSerial::LoadData(CControlUI*) {
    m_bLoaded = true;
    size_t failed = 0;
    // The device's own port fields go back as they came.
    if (!LoadChnBlocks(&m_tBlocks, &failed)) {
        // On failure the controls are not refilled, and the index put into failed goes to the log.
        UikitLogInfo("获取参数失败 串口参数 %d 页\n", int(failed));
        return false;
    }
    m_nShown = 0;
    ShowRecord();
    if (!m_vecTabs.empty() && m_tBlocks.Count()) m_vecTabs[0]->Selected(true);
    return true;
}

// Fills the controls from the edited block of port m_nShown; without such a block they stay
// untouched.
void CDvsParamSerial::ShowRecord() {
    const uint8_t* rec = m_tBlocks.Edited(m_nShown);
    if (!rec) return;
    SelectIndex(m_pSerialType, rec[kSerialType]);
    FillBaudRates();
    const uint16_t local = LoadLe16(rec + kLocalPort);
    // The tick is derived from the local port: 0 clears it, any other number sets it.
    if (m_pInitState) m_pInitState->SetCheck(local != 0);
    if (m_pLocalPort) m_pLocalPort->SetText(std::to_string(local).c_str());
    if (m_pDestIp) {
        const uint8_t* ip = rec + kDestIp;
        char text[16];
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip[0], ip[1], ip[2], ip[3]);
        if (auto* addr = dynamic_cast<CDuiIPAddress*>(m_pDestIp))
            addr->SetIP(ip[0], ip[1], ip[2], ip[3]);
        else
            m_pDestIp->SetText(text);
    }
    if (m_pDestPort) m_pDestPort->SetText(std::to_string(LoadLe16(rec + kDestPort)).c_str());
    SelectIndex(m_pConnType, rec[kConnType]);
    SelectIndex(m_pProtocol, rec[kProtocol]);
    if (m_pSerialId) m_pSerialId->SetText(std::to_string(rec[kSerialId]).c_str());
}

// Rebuilds the list for the shown port, each item carrying its rate as its tag. A rate of 115200
// matches the seventh item, index 6. A rate of 14400 matches none, so a labelled eighth item is
// added at index 7 and selected, which keeps the device's own rate visible.
void CDvsParamSerial::FillBaudRates() {
    if (!m_pBaudRate || !m_tBlocks.Edited(m_nShown)) return;
    const uint32_t rate = LoadLe32(m_tBlocks.Edited(m_nShown) + kBaudRate);
    m_pBaudRate->RemoveAll();
    int at = -1;
    for (uint32_t r : kBaudRates) {
        AddComboItem(m_pBaudRate, std::to_string(r).c_str(), r);
        if (at < 0 && r == rate) at = m_pBaudRate->GetCount() - 1;
    }
    if (at < 0) {
        char text[128];
        std::snprintf(text, sizeof text, "%s %u", LangStr(11218), rate);
        AddComboItem(m_pBaudRate, text, rate);
        at = m_pBaudRate->GetCount() - 1;
    }
    m_pBaudRate->SelectItem(at, false);
}

void CDvsParamSerial::OnBaudRateSelected() {
    uint8_t* rec = m_tBlocks.Edited(m_nShown);
    if (!m_pBaudRate || !rec || m_pBaudRate->GetCurSel() < 0) return;
    // The rate comes from the tag and not from the text, so the labelled extra item stores its
    // number just as the listed ones do.
    if (CControlUI* item = m_pBaudRate->GetItemAt(m_pBaudRate->GetCurSel()))
        StoreLe32(rec + kBaudRate, uint32_t(item->GetTag()));
}

void CDvsParamSerial::OnPortSelected() {
    m_bLoaded = false;
    const size_t port = SelectedTab(m_vecTabs);
    // A tab without a block behind it falls back to the first port, which keeps m_nShown usable as
    // an index.
    m_nShown = port < m_tBlocks.Count() ? port : 0;
    ShowRecord();
}

bool CDvsParamSerial::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return false;
    if (msg.sType == uinotify::kCbnItemselect && msg.pSender == m_pBaudRate) {
        OnBaudRateSelected();
        return true;
    }
    if (msg.sType == uinotify::kOpnSelectchanged)
        for (COptionUI* tab : m_vecTabs)
            if (msg.pSender == tab) {
                OnPortSelected();
                return true;
            }
    return false;
}

bool CDvsParamSerial::SaveData(CControlUI*) {
    size_t failed = 0;
    if (SaveChnBlocks(&m_tBlocks, &failed)) return true;
    UikitLogInfo("设置串口参数%d失败\n", int(failed));
    return false;
}
