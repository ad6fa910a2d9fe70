#include "client/nvrmgmt/sysmgr/dlg_nvr_platform_advance_cfg.h"

#include <cstdlib>
#include <string>

#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

using namespace platform_advance;

namespace {

constexpr DWORD kWindowStyle = 0x96c80000;  // pop-up, visible, caption, system menu, clipping
constexpr int kWidth = 420, kHeight = 330;

// The edits and the fields of the record they show.
struct TFieldRow {
    const char* edit;
    int32_t TNvrPlatAccessCfg::*field;
};
const TFieldRow kFields[] = {
    {"PlatformListenPortEdit", &TNvrPlatAccessCfg::nListenPort},
    {"PlatformPlayDelayEdit", &TNvrPlatAccessCfg::nPlayDelay},
    {"MaxDelayTimeEdit", &TNvrPlatAccessCfg::nMaxDelay},
    {"ConTransLinkNumEdit", &TNvrPlatAccessCfg::nLinks},
    {"MaxSmoothTransBandwidthEdit", &TNvrPlatAccessCfg::nBandwidth},
};
constexpr char kNatPortEdit[] = "PlatformNATPortEdit";

}  // namespace

CDlgNvrPlatformAdvanceCfg::CDlgNvrPlatformAdvanceCfg(uint8_t nvrIndex) : m_byNvrIndex(nvrIndex) {
    On(uinotify::kPnWindowinit, nullptr, [this](TNotifyUI&) { LoadSettings(); });
    On(uinotify::kBnClick, "closebtn", [this](TNotifyUI&) { CloseWith(kClosed); });
    On(uinotify::kBnClick, "advancecfgquit", [this](TNotifyUI&) { CloseWith(kQuit); });
    On(uinotify::kBnClick, "advancecfgsave", [this](TNotifyUI&) { SaveSettings(); });
    On(uinotify::kCbnItemselect, "codeformtype", [this](TNotifyUI&) { OnKindChange(); });
}

UINT CDlgNvrPlatformAdvanceCfg::Run(HWND owner) {
    if (!Create(owner, "PlatformAdvanceCfg", kWindowStyle, 0, 0, 0, kWidth, kHeight)) return kClosed;
    CenterWindowOnOwner(this, owner);
    return ShowModal();
}

void CDlgNvrPlatformAdvanceCfg::InitWindow() {
    if (auto* kinds = Ctl<CComboUI>("codeformtype")) kinds->SelectItem(0, false);
    ShowParams(SelectedKind());
}

int CDlgNvrPlatformAdvanceCfg::SelectedKind() {
    auto* kinds = Ctl<CComboUI>("codeformtype");
    const int sel = kinds ? kinds->GetCurSel() : -1;
    CControlUI* item = sel >= 0 ? kinds->GetItemAt(sel) : nullptr;
    return item ? int(item->GetTag()) : 0;
}

void CDlgNvrPlatformAdvanceCfg::ShowParams(int kind) { SetShown("VerCfgParms", kind != 0); }

void CDlgNvrPlatformAdvanceCfg::ShowFields() {
    for (const TFieldRow& f : kFields) SetTextOf(f.edit, std::to_string(m_tCfg.*f.field).c_str());
    SetTextOf(kNatPortEdit, std::to_string(unsigned(m_tCfg.wNatPort)).c_str());
}

void CDlgNvrPlatformAdvanceCfg::LoadSettings() {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr;
    if (!disp) return;
    TNvrPlatAccessCfg cfg = m_tCfg;
    if (disp->GetKWTPcfg(reinterpret_cast<uint8_t*>(&cfg)) != 0) return;
    m_tCfg = cfg;
    if (auto* kinds = Ctl<CComboUI>("codeformtype"))
        if (m_tCfg.nKind >= 0 && m_tCfg.nKind < kinds->GetCount()) kinds->SelectItem(m_tCfg.nKind, false);
    ShowParams(m_tCfg.nKind);
    ShowFields();
}

void CDlgNvrPlatformAdvanceCfg::OnKindChange() {
    const int kind = SelectedKind();
    ShowParams(kind);
    m_tCfg.nKind = kind;
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr;
    if (!disp) return;
    TNvrPlatAccessCfg cfg = m_tCfg;
    if (disp->GetKWTPcfg(reinterpret_cast<uint8_t*>(&cfg)) != 0) return;
    m_tCfg = cfg;
    m_tCfg.nKind = kind;
    ShowFields();
}

void CDlgNvrPlatformAdvanceCfg::SaveSettings() {
    m_tCfg.nKind = SelectedKind();
    for (const TFieldRow& f : kFields) m_tCfg.*f.field = int32_t(std::atoi(TextOf(f.edit).c_str()));
    m_tCfg.wNatPort = uint16_t(std::atoi(TextOf(kNatPortEdit).c_str()));
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    if (INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr) disp->SetKWTPcfg(reinterpret_cast<uint8_t*>(&m_tCfg));
}
