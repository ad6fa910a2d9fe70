#include "client/nvrmgmt/admin/devices/add_dev_dvs_data.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "client/nvrmgmt/admin/devices/add_dev_found.h"
#include "client/nvrmgmt/admin/devices/add_dev_send.h"
#include "client/nvrmgmt/admin/devices/dev_tick_rules.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/uikit_host.h"
#include "client/uikit/combo_items.h"
#include "compat/uitk/ip_address.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/uitk.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr char kComboDvs[] = "IDC_COMBO_DVS";
constexpr char kComboAddType[] = "IDC_COMBO_ADD_TYPE";
constexpr char kOtherIp[] = "IDC_IPADDRESS_OTHER_IP";
constexpr char kOtherUrl[] = "IDC_EDIT_OTHER_PSD";
constexpr char kOtherUrlLabel[] = "IDC_STATIC_DIRECT_PASSWORD";
constexpr char kOtherAdd[] = "IDC_BUTTON_OTHER_ADD";
constexpr char kOnvifSearch[] = "IDC_BUTTON_ONVIF_SEARCH";
constexpr char kAdvance[] = "IDC_BTN_ADVANCE";
constexpr char kStreamRow[] = "IDC_HOR_RTSP_STREAM_STYLE";
constexpr char kStreamLabel[] = "IDC_STATIC_RTSP_STREAM_STYLE";
constexpr char kStreamCombo[] = "IDC_COMBO_RTSP_STREAM_STYLE";
constexpr char kSearchIp[] = "IDC_IPADDRESS_DEV_SEARCH_IP";
constexpr char kSearchPortEdit[] = "IDC_EDIT_DEV_SEARCH_PORT";
constexpr char kSearchBtn[] = "IDC_BUTTON_SEARCH_DVS";
constexpr char kResultList[] = "IDC_LIST_SEARCH_RESULTS_LIST";
constexpr char kCheckAll[] = "IDC_CHECK_ALL";
constexpr char kRegisterInfo[] = "IDC_CHECK_REGISTER_INFO";
constexpr char kRegIpHeader[] = "IDC_LIST_ITEM_REGISTER_IP";
constexpr char kRegStateHeader[] = "IDC_LIST_ITEM_REGISTER_STATE";
constexpr int kTxtRegIpHeader = 10092, kTxtRegStateHeader = 10093;
constexpr int kColRegIp = 4, kColRegState = 5;
constexpr char kAvailable[] = "IDC_STATIC_AVAILABLE_MAX_NUM";
constexpr char kAddBtn[] = "IDC_BUTTON_ADD_DVS";
constexpr char kAddByIdBtn[] = "IDC_BUTTON_ADD_DVS_BY_ID";
constexpr char kAutoAddBtn[] = "IDC_BTN_AUTO_ADD_DEV";
constexpr char kModifyIpBtn[] = "IDC_BUTTON_MODIFY_IP";
constexpr char kSetRegIpBtn[] = "IDC_BUTTON_SET_REGIP";
constexpr char kReplaceBtn[] = "IDC_BTN_REPLACE";
constexpr char kCancelBtn[] = "IDCANCEL";
constexpr char kSearchState[] = "IDC_STATIC_SEARCH_STATE";
constexpr char kSearchPicture[] = "IDC_SHOW_SEARCH_STATE";
constexpr char kResultArea[] = "DevSearchResult";

// Controls the search locks and frees, and those it always leaves to the tick handlers.
constexpr const char* kSearchLocked[] = {
    kComboAddType, kComboDvs, kOtherIp,  "IDC_EDIT_DNS", kOtherUrl,  "IDC_EDIT_OTHER_PORT", kOtherAdd, kOnvifSearch,
    kStreamCombo,  kAdvance,  kCheckAll, kSearchBtn,     kAutoAddBtn};
constexpr const char* kSearchOff[] = {kSearchIp,   kSearchPortEdit, kAddBtn,     kModifyIpBtn,
                                      kAddByIdBtn, kReplaceBtn,     kSetRegIpBtn};

constexpr uint8_t kTagRtsp = 2, kTagOnvif = 3;
// Protocol versions from which the NVR offers a control.
constexpr uint16_t kVerAutoAdd = 12819, kVerAutoAddHisi = 12817, kVerAddById = 12827;
constexpr uint16_t kVerAdvance = 12813, kVerStreamMode = 12812;
constexpr uint16_t kResTimeout = 1, kResRefused = 51;
constexpr WPARAM kCloseQuiet = 0, kCloseNvrGone = 2;
constexpr int kAddByIdShown = 1;

unsigned g_waitCounter = 0;  // shared by every add page, as the wait pictures are

uint16_t ResultOf(WPARAM w) { return uint16_t(w & 0xFFFF); }
uint8_t InsOf(WPARAM w) { return uint8_t((w >> 16) & 0xFF); }

bool IsHisi(const CNCLibData& lib) { return lib.IsLargeNvrA() || lib.IsLargeNvrB() || lib.IsNvrClass49(); }

}  // namespace

std::string AddDevWaitFrame(unsigned counter) {
    char name[32];
    std::snprintf(name, sizeof name, "corvanedesk_wait%u.png", counter % 8 + 1);
    return name;
}

CAddDevDvsData::CAddDevDvsData(CPaintManagerUI* owner, const TAddDevEnv& env, std::function<void(WPARAM)> close)
    : CAddDevPage("horadddev", owner, env, std::move(close)) {}

CAddDevDvsData::~CAddDevDvsData() {
    if (CControlUI* wait = Find(kSearchState); wait && m_pOwner) {
        m_pOwner->KillTimer(wait, kTimerSearchWait);
        m_pOwner->KillTimer(wait, kTimerRunWait);
        m_pOwner->KillTimer(wait, kTimerAutoWait);
    }
}

bool CAddDevDvsData::InitPage() {
    if (m_byInsId < 1 || m_byInsId > 128) {
        m_pPUDisp = nullptr;
        return false;
    }
    m_pPUDisp = m_env.pu ? m_env.pu() : nullptr;
    if (CControlUI* port = Find(kSearchPortEdit)) port->SetText(std::to_string(m_wSearchPort).c_str());
    if (auto* ip = dynamic_cast<CDuiIPAddress*>(Find(kSearchIp))) ip->SetIP(224, 16, 32, 1);
    Enable(kCancelBtn, true);
    Enable(kOtherAdd, true);
    for (const char* name : {kAddBtn, kModifyIpBtn, kAddByIdBtn, kSearchBtn, kSetRegIpBtn, kReplaceBtn})
        Enable(name, false);
    Show(kOnvifSearch, false);
    Enable(kOnvifSearch, false);
    Show(kReplaceBtn, bool(m_env.replace));

    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    const uint16_t v = lib ? lib->GetNvrVersion() : 0;
    Show(kAutoAddBtn, false);
    Show(kRegisterInfo, false);
    Show(kAddByIdBtn, false);
    if (lib) {
        const bool hisi = IsHisi(*lib);
        const bool autoAdd = v >= (hisi ? kVerAutoAddHisi : kVerAutoAdd);
        Show(kAutoAddBtn, autoAdd);
        Enable(kAutoAddBtn, false);
        Show(kRegisterInfo, !hisi && v >= kVerAutoAdd);
        Enable(kRegisterInfo, false);
        const bool byId = v > kVerAddById && !hisi && !lib->IsNvrClass50() && m_env.showAddById &&
                          m_env.showAddById() == kAddByIdShown;
        Show(kAddByIdBtn, byId);
    }
    if (CControlUI* port = Find("IDC_EDIT_OTHER_PORT")) port->SetText("5000");
    if (auto* combo = dynamic_cast<CComboUI*>(Find(kComboDvs))) {
        combo->RemoveAll();
        AddComboItem(combo, "RTSP", kTagRtsp);
        AddComboItem(combo, "ONVIF", kTagOnvif);
        combo->SelectItem(1);
    }
    if (auto* combo = dynamic_cast<CComboUI*>(Find(kComboAddType))) {
        combo->RemoveAll();
        AddComboItem(combo, LangStr(10070), 0);
        combo->SelectItem(0);
        combo->SetEnabled(false);
    }
    for (const char* name : {"IDC_STATIC_DIRECT_IP", kOtherIp, kOtherUrlLabel, kOtherUrl}) Show(name, true);
    for (const char* name : {"IDC_STATIC_DNS", "IDC_EDIT_DNS", "IDD_POP_DEV_ADD_DVS", "IDC_EDIT_OTHER_PORT"})
        Show(name, false);
    if (auto* combo = dynamic_cast<CComboUI*>(Find(kStreamCombo))) {
        combo->RemoveAll();
        AddComboItem(combo, "TCP", 0);
        AddComboItem(combo, "UDP", 1);
        combo->SelectItem(0);
    }
    if (lib && v < kVerAdvance) Show(kAdvance, false);
    if (lib && v < kVerStreamMode)
        for (const char* name : {kStreamRow, kStreamCombo, kStreamLabel}) Show(name, false);
    Show("IDC_STATIC_DIRECT_TYPE2", false);
    Show(kComboAddType, false);
    OnProtocolSelChanged();
    for (const char* name : {kStreamRow, kStreamLabel, kStreamCombo}) Show(name, m_bAdvance);
    OnBtnSearch();
    if (CControlUI* label = Find(kOtherUrlLabel)) label->SetText("URL:");
    Enable(kSearchIp, false);
    Enable(kCheckAll, false);
    return true;
}

void CAddDevDvsData::OnProtocolSelChanged() {
    const uint8_t tag = SelectedProtocol();
    if (tag == kTagRtsp) {
        Show("IDD_POP_DEV_ADD_DVS", false);
        Show("IDC_EDIT_OTHER_PORT", false);
        for (const char* name : {kOtherUrlLabel, kOtherUrl, kOtherAdd, kAddBtn}) Show(name, true);
        Show(kOnvifSearch, false);
        Enable(kComboAddType, false);
    } else if (tag == kTagOnvif) {
        Show(kOtherUrlLabel, false);
        Show(kOtherUrl, false);
        Show(kAddBtn, true);
        Show(kOtherAdd, false);
        Show(kOnvifSearch, true);
        for (const char* name : {"IDC_STATIC_DNS", "IDC_EDIT_DNS", "IDD_POP_DEV_ADD_DVS"}) Show(name, false);
    }
}

void CAddDevDvsData::OnBtnAdvance() {
    m_bAdvance = !m_bAdvance;
    for (const char* name : {kStreamRow, kStreamLabel, kStreamCombo}) Show(name, m_bAdvance);
}

void CAddDevDvsData::EnableSearchControls(bool enable) {
    Show(kResultArea, true);
    Show(kSearchState, !enable);
    if (!enable && m_pOwner)
        if (CControlUI* wait = Find(kSearchState)) m_pOwner->SetTimer(wait, kTimerSearchWait, kWaitFrameMs);
    for (const char* name : kSearchLocked) Enable(name, enable);
    for (const char* name : kSearchOff) Enable(name, false);
}

void CAddDevDvsData::OnBtnSearch() {
    Show(kSearchState, true);
    Show(kResultArea, false);
    if (auto* ip = dynamic_cast<CDuiIPAddress*>(Find(kSearchIp))) m_dwSearchIp = inet_addr(ip->GetIPText().GetData());
    if (CControlUI* port = Find(kSearchPortEdit)) m_wSearchPort = uint16_t(std::atoi(port->GetText().GetData()));
    EnableSearchControls(false);
    const int rc = m_pPUDisp ? m_pPUDisp->DiscovDev(m_dwSearchIp, m_wSearchPort, 1) : -1;
    if (rc == 0) return;
    Enable(kSearchBtn, true);
    Enable(kOnvifSearch, true);
    Box(LangStr(10073), LangStr(10732), MB_OK);
}

void CAddDevDvsData::OnBtnOnvifSearch() {
    auto* ip = dynamic_cast<CDuiIPAddress*>(Find(kOtherIp));
    if (!ip) return;
    char error[256] = {};
    const std::string text = ip->GetIPText().GetData();
    if (!CheckIpAddress(ip, text.c_str(), 1, error)) {
        Box(error, "", MB_OK);
        return;
    }
    const uint32_t target = inet_addr(text.c_str());
    if (target == 0) {
        Box(LangStr(10072), LangStr(10732), MB_OK);
        return;
    }
    Show(kResultArea, false);
    Show(kSearchState, true);
    if (auto* search = dynamic_cast<CDuiIPAddress*>(Find(kSearchIp)))
        m_dwSearchIp = inet_addr(search->GetIPText().GetData());
    if (CControlUI* port = Find(kSearchPortEdit)) m_wSearchPort = uint16_t(std::atoi(port->GetText().GetData()));
    Enable(kSearchBtn, false);
    Enable(kOnvifSearch, false);
    const int rc = m_pPUDisp ? m_pPUDisp->DiscovDevOnvif(m_dwSearchIp, m_wSearchPort, target, 1) : -1;
    if (rc == 0) return;
    Enable(kSearchBtn, true);
    Enable(kOnvifSearch, true);
    Box(LangStr(10073), LangStr(10732), MB_OK);
}

void CAddDevDvsData::OnNvrSearchDevRes(uint16_t result) {
    if (result == kResTimeout) {
        CloseDialog(kCloseQuiet);
    } else if (result == kResRefused) {
        Enable(kSearchBtn, true);
        Enable(kOnvifSearch, true);
    }
}

void CAddDevDvsData::OnNvrSearchDevNtf() {
    EnableSearchControls(true);
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    m_atFindDev = lib ? CollectFoundDevs(*lib) : std::vector<TDevInfo>();
    FillList();
    if (CControlUI* search = Find(kSearchBtn)) search->SetText(LangStr(10069));
}

void CAddDevDvsData::UpdateAvailableNum() {
    CNCLibData* lib = m_env.lib && m_byInsId >= 1 && m_byInsId <= 128 ? m_env.lib() : nullptr;
    CControlUI* label = Find(kAvailable);
    if (!lib || !label) return;
    // The channels of the NVR's model (by its type code) and those its devices leave free.
    const int total = lib->GetMaxChnNum();
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", total - int(lib->GetEncCount()), total);
    label->SetText(text);
}

void CAddDevDvsData::FillList() {
    UpdateAvailableNum();
    m_tRun.m_vecRows.clear();
    for (const TDevInfo& dev : m_atFindDev) m_tRun.m_vecRows.push_back({dev, false});
    ShowRunRows();
}

// The list shows the run's rows: what a search found, less what a run has added.
void CAddDevDvsData::ShowRunRows() {
    auto* list = dynamic_cast<CListUI*>(Find(kResultList));
    if (!list) return;
    list->SetTextCallback(this);
    list->RemoveAll();
    for (const TAddRunRow& r : m_tRun.m_vecRows) {
        auto* row = new CListTextElementUI;
        list->Add(row);
        for (int col = 0; col < 3; col++) row->SetText(col, FoundDevColumn(r.tDev, col).c_str());
        const CTextNo type = FoundDevTypeText(r.tDev.tDevNo.byDevType);
        if (type)
            row->SetText(3, LangStrOf(type));
        else
            UikitLogInfo("CAddDevDvsData: device type %d has no text\n", int(r.tDev.tDevNo.byDevType));
        row->SetChecked(r.bChecked);
    }
    Enable(kCheckAll, list->GetCount() > 0 && !m_tRun.m_bAdding);
}

int CAddDevDvsData::TickedCount() const {
    int n = 0;
    for (const TAddRunRow& r : m_tRun.m_vecRows) n += r.bChecked ? 1 : 0;
    return n;
}

// The list's ticks into the run's rows, and the buttons that follow from them.
void CAddDevDvsData::ApplyTicks() {
    auto* list = dynamic_cast<CListUI*>(Find(kResultList));
    if (!list) return;
    std::vector<TDevInfo> ticked;
    for (int i = 0; i < list->GetCount() && size_t(i) < m_tRun.m_vecRows.size(); i++) {
        auto* row = dynamic_cast<CListTextElementUI*>(list->GetItemAt(i));
        m_tRun.m_vecRows[size_t(i)].bChecked = row && row->IsChecked();
        if (m_tRun.m_vecRows[size_t(i)].bChecked) ticked.push_back(m_tRun.m_vecRows[size_t(i)].tDev);
    }
    auto* all = dynamic_cast<CCheckButtonUI*>(Find(kCheckAll));
    const TAddTickButtons b = AddPageTicks(ticked, size_t(list->GetCount()), all && all->GetCheck());
    Enable(kAddBtn, b.bAddDvs);
    Enable(kModifyIpBtn, b.bModifyIp);
    Enable(kReplaceBtn, b.bReplace);
    Enable(kAddByIdBtn, b.bAddById);
    if (all && all->GetCheck() != b.bCheckAll) all->SetCheck(b.bCheckAll);
}

void CAddDevDvsData::OnRowCheckClick() {
    if (m_tRun.m_bAdding) return;
    ApplyTicks();
}

void CAddDevDvsData::OnCheckAllClick() {
    auto* list = dynamic_cast<CListUI*>(Find(kResultList));
    auto* all = dynamic_cast<CCheckButtonUI*>(Find(kCheckAll));
    if (!list || !all) return;
    const bool on = all->GetCheck();
    for (int i = 0; i < list->GetCount(); i++)
        if (auto* row = dynamic_cast<CListTextElementUI*>(list->GetItemAt(i)); row && row->IsChecked() != on)
            row->SetChecked(on);
    ApplyTicks();
    const int rows = list->GetCount();
    Enable(kSetRegIpBtn, on && rows == 1);
}

void CAddDevDvsData::OnBtnAddDvs() {
    if (!m_tRun.m_bAdding) ApplyTicks();
    m_tRun.OnBtnAddDvs();
    ShowRunRows();
}

void CAddDevDvsData::OnBtnModifyIp() {
    for (const TAddRunRow& r : m_tRun.m_vecRows) {
        if (!r.bChecked) continue;
        if (RefusesAddressChange(m_env.refusedModels, r.tDev)) {
            Box(LangStr(10074), LangStr(10732), MB_OK);
        } else if (r.tDev.byInNat) {
            Box(LangStr(10205), LangStr(10732), MB_OK);
        } else if (m_env.modifyIp) {
            m_env.modifyIp(r.tDev.dwIpAddr);
        }
        return;
    }
}

void CAddDevDvsData::OnBtnSetRegIp() {
    for (const TAddRunRow& r : m_tRun.m_vecRows) {
        if (!r.bChecked) continue;
        if (r.tDev.byInNat || RefusesAddressChange(m_env.refusedModels, r.tDev))
            Box(LangStr(10075), LangStr(10732), MB_OK);
        else if (m_env.setRegIp)
            m_env.setRegIp(r.tDev);
        return;
    }
}

void CAddDevDvsData::AnimateWait(UINT timer) {
    CControlUI* wait = Find(kSearchState);
    if (!wait) return;
    g_waitCounter++;
    if (wait->IsVisible()) {
        if (CControlUI* picture = Find(kSearchPicture))
            picture->SetAttribute("bkimage", AddDevWaitFrame(g_waitCounter).c_str());
    } else {
        m_pOwner->KillTimer(wait, timer);
        g_waitCounter = 1;
    }
}

// The rows again in the new language, ticked at the same positions.
// ---- registration columns ----

bool CAddDevDvsData::RegisterInfoShown() const {
    auto* box = dynamic_cast<CCheckButtonUI*>(Find(kRegisterInfo));
    return box && box->GetCheck();
}

void CAddDevDvsData::OnCheckRegisterInfo() {
    const bool on = RegisterInfoShown();
    if (CControlUI* h = Find(kRegIpHeader)) {
        h->SetText(on ? LangStr(kTxtRegIpHeader) : "");
        h->Invalidate();
    }
    if (CControlUI* h = Find(kRegStateHeader)) {
        h->SetText(on ? LangStr(kTxtRegStateHeader) : "");
        h->Invalidate();
    }
    if (CControlUI* list = Find(kResultList)) list->Invalidate();
}

void CAddDevDvsData::OnNvrRegIpInfoNtf(uint32_t count) {
    m_dwRegIpNum = count < NCLIB_MAX_REGIP ? count : NCLIB_MAX_REGIP;
    for (TRegIpInfo& r : m_atRegIpInfo) r = TRegIpInfo{};
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    if (!lib) return;
    Enable(kRegisterInfo, true);
    lib->GetRegIpInfo(m_atRegIpInfo, m_dwRegIpNum);
    if (CControlUI* list = Find(kResultList)) list->Invalidate();
}

std::string CAddDevDvsData::GetRegInfoText(int row, int column) const {
    if (row < 0 || size_t(row) >= m_tRun.m_vecRows.size()) return {};
    const TRegColumn c = RegInfoColumn(m_tRun.m_vecRows[size_t(row)].tDev, m_atRegIpInfo, m_dwRegIpNum, column);
    if (column == kColRegState) return LangStrOf(c.stateText);
    return c.text;
}

const char* CAddDevDvsData::GetItemText(CControlUI*, int item, int subItem) {
    m_strCell.clear();
    if ((subItem == kColRegIp || subItem == kColRegState) && RegisterInfoShown())
        m_strCell = GetRegInfoText(item, subItem);
    return m_strCell.c_str();
}

void CAddDevDvsData::UpdateLanguage(CControlUI*) {
    ShowRunRows();
    OnCheckRegisterInfo();
    if (CControlUI* search = Find(kSearchBtn)) search->SetText(LangStr(10069));
}

// ---- the adding run's requests of the page ----

bool CAddDevDvsData::AskOnvifLogin(const TDevInfo& dev, TOnvifLogin* login) {
    if (!m_env.onvifLogin) return false;
    const bool ok = m_env.onvifLogin(dev, login);
    if (ok && m_tRun.m_bAdding) ::EnableWindow(Wnd(), FALSE);
    return ok;
}

bool CAddDevDvsData::AskKind(const TDevInfo& dev, bool* decoder) {
    return m_env.askKind && m_env.askKind(dev, decoder);
}

bool CAddDevDvsData::AskRtspUrl(const TDevInfo& dev, std::string* url) {
    return m_env.rtspUrl && m_env.rtspUrl(dev, url);
}

bool CAddDevDvsData::SendVtcp(const TDevInfo& dev) { return SendVtcpAdd(m_pPUDisp, dev); }

bool CAddDevDvsData::SendRtsp(const TDevInfo& dev, const std::string& url) { return SendRtspAdd(m_pPUDisp, dev, url); }

bool CAddDevDvsData::SendAdd(const TDevInfo& dev, const TOnvifLogin* login) {
    TDevInfo rec = dev;
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    if (login && lib && lib->GetNvrVersion() >= kVerStreamMode)
        if (auto* combo = dynamic_cast<CComboUI*>(Find(kStreamCombo)); combo && combo->GetCurSel() >= 0)
            rec.byReservedInfo = uint8_t(combo->GetCurSel());
    return SendDeviceAdd(m_pPUDisp, rec, login);
}

void CAddDevDvsData::Tell(int text, uint32_t code) {
    const std::string codeText = m_env.codeText ? m_env.codeText(code) : std::to_string(code);
    if (text == kAddTxtRefusedAs) {
        char line[512];
        std::snprintf(line, sizeof line, LangStr(10086), codeText.c_str());
        Box(line, "", MB_OK);
    } else if (text == kAddTxtNoReply) {
        Box(LangStr(10071), LangStr(10732), MB_OK);
    } else {
        Box(codeText, "", MB_OK);
    }
}

void CAddDevDvsData::SetTimer(int id, int ms) { ::SetTimer(Wnd(), UINT_PTR(id), UINT(ms), nullptr); }

void CAddDevDvsData::KillTimer(int id) { ::KillTimer(Wnd(), UINT_PTR(id)); }

void CAddDevDvsData::Lock(bool locked) {
    ::EnableWindow(Wnd(), locked ? FALSE : TRUE);
    Show(kSearchState, locked);
    CControlUI* wait = Find(kSearchState);
    if (wait && m_pOwner) {
        if (locked)
            m_pOwner->SetTimer(wait, kTimerRunWait, kWaitFrameMs);
        else
            m_pOwner->KillTimer(wait, kTimerRunWait);
    }
    Enable(kAddBtn, TickedCount() > 0);
}

// ---- notifications ----

bool CAddDevDvsData::Notify(TNotifyUI& msg) {
    if (msg.sType.IsEmpty()) {
        switch (msg.dwTimestamp) {
            case WM_NCLIB_SER_DEV_RES:
                if (InsOf(msg.wParam) == m_byInsId) OnNvrSearchDevRes(ResultOf(msg.wParam));
                return false;
            case WM_NCLIB_REC_DEV_INF_NTY: OnNvrSearchDevNtf(); return false;
            case WM_NCLIB_ADD_WOK_DVS_RES:
                m_tRun.OnNvrAddDvsRes(ResultOf(msg.wParam), uint32_t(msg.lParam));
                ShowRunRows();
                if (m_tRun.m_bAdding)
                    for (const char* button : {kModifyIpBtn, kSetRegIpBtn}) Enable(button, TickedCount() == 1);
                return false;
            case WM_NCLIB_DISC_OSP_NTY:
                if (InsOf(msg.wParam) == m_byInsId) {
                    CloseDialog(kCloseNvrGone);
                    m_bClosing = true;
                }
                return false;
            case WM_NCLIB_ADD_WOK_DVS_RES30:
            case WM_NCLIB_ADD_RTSP_DVS_RES40:
                m_tRun.OnNvrAddDvsRes30(ResultOf(msg.wParam), uint32_t(msg.lParam));
                ShowRunRows();
                return false;
            case WM_NCLIB_DEV_REPLACE_NTY_30:
                // The NVR has put the found device in the other's place.
                if (ResultOf(msg.wParam) == 0) m_tRun.DelAddedDev();
                ShowRunRows();
                if (!m_tRun.m_bAdding) ApplyTicks();
                return false;
            case WM_NCLIB_ADD_DEV_BY_DEVID_RES:
                OnNvrAddDevByIdRes(ResultOf(msg.wParam), reinterpret_cast<const uint8_t*>(msg.lParam));
                ShowRunRows();
                if (!m_tRun.m_bAdding) ApplyTicks();
                return false;
            case WM_NCLIB_AUTO_ADD_DEV_RES: OnNvrAutoAddRes(ResultOf(msg.wParam), uint32_t(msg.lParam)); return false;
            case WM_NCLIB_AUTO_ADD_DEV_NTY: OnNvrAutoAddNtf(); return false;
            case WM_NCLIB_REG_IP_INFO_NTY: OnNvrRegIpInfoNtf(uint32_t(msg.lParam)); return false;
            case WM_TIMER:
                if (msg.wParam == UINT_PTR(ID_TIMER_ADD_NEXT) || msg.wParam == UINT_PTR(ID_TIMER_ADD_TIMEOUT)) {
                    m_tRun.OnTimer(int(msg.wParam));
                    ShowRunRows();
                    return true;
                }
                return false;
            default: return false;
        }
    }
    const std::string name = msg.pSender ? msg.pSender->GetName().GetData() : "";
    // A header click sorts the found devices by that column, their ticks with them; not while
    // a run works through the rows in their order.
    if (msg.sType == uinotify::kLhinHeaderclick && !m_tRun.m_bAdding) {
        const std::vector<size_t> order = m_cOrder.OrderFor(dynamic_cast<CListUI*>(Find(kResultList)), msg.pSender);
        if (order.empty()) return false;
        ApplyRowOrder(m_tRun.m_vecRows, order);
        ShowRunRows();
        return true;
    }
    if (msg.sType == uinotify::kBnClick) {
        if (name == kAddBtn) {
            OnBtnAddDvs();
        } else if (name == kCancelBtn) {
            CloseDialog(kCloseQuiet);
        } else if (name == kSearchBtn) {
            OnBtnSearch();
        } else if (name == kModifyIpBtn) {
            OnBtnModifyIp();
        } else if (name == kAddByIdBtn) {
            OnBtnAddDevByID();
        } else if (name == kSetRegIpBtn) {
            OnBtnSetRegIp();
        } else if (name == kReplaceBtn) {
            OnBtnReplace();
        } else if (name == kAdvance) {
            OnBtnAdvance();
        } else if (name == kOnvifSearch) {
            OnBtnOnvifSearch();
        } else if (name == kCheckAll) {
            OnCheckAllClick();
        } else if (name == kOtherAdd) {
            OnBtnOtherAdd();
        } else if (name == kAutoAddBtn) {
            OnBtnAutoSearch();
        } else if (name == kRegisterInfo) {
            OnCheckRegisterInfo();
        } else {
            return false;
        }
        return true;
    }
    if (msg.sType == uinotify::kCbnItemselect && name == kComboDvs) {
        OnProtocolSelChanged();
        return true;
    }
    if (msg.sType == uinotify::kLtenCheckboxClick && name == kResultList) {
        OnRowCheckClick();
        return true;
    }
    if (msg.sType == uinotify::kCtrlnTimer && name == kSearchState &&
        (msg.wParam == kTimerSearchWait || msg.wParam == kTimerRunWait || msg.wParam == kTimerAutoWait)) {
        AnimateWait(UINT(msg.wParam));
        return true;
    }
    return false;
}
