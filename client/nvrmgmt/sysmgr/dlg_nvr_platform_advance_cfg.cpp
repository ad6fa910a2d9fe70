#include "client/nvrmgmt/sysmgr/dlg_nvr_platform_advance_cfg.h"

#include <cstdlib>
#include <string>

#include "client/uikit/uikit_host.h"
#include "compat/uitk/uitk.h"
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

// The reads and the save wait for the NVR's answer, which may take its whole time-out: they
// run in the NVR's lane while the window takes no input. A kind chosen in the open drop-down
// is only taken there; its read goes out after, and its answer comes through the window's
// own messages, not a loop inside the drop-down's.
void CDlgNvrPlatformAdvanceCfg::Ask(CNvrAsker::Question question) {
    if (!m_pAsker) m_pAsker = std::make_unique<CNvrAsker>(m_byNvrIndex);
    if (!m_pAsker->Ask(std::move(question))) return;
    if (m_pAsker->Outstanding() == 1 && m_hWnd) ::EnableWindow(m_hWnd, FALSE);
}

void CDlgNvrPlatformAdvanceCfg::AnswerIn() {
    if (m_hWnd && !Busy()) ::EnableWindow(m_hWnd, TRUE);
}

void CDlgNvrPlatformAdvanceCfg::ReadRecord(bool selectKind) {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr;
    if (!disp) return;
    const TNvrPlatAccessCfg asked = m_tCfg;
    const int kind = m_tCfg.nKind;
    Ask([this, disp, asked, kind, selectKind]() -> CNvrAsker::Answer {
        TNvrPlatAccessCfg cfg = asked;
        const bool ok = disp->GetKWTPcfg(reinterpret_cast<uint8_t*>(&cfg)) == 0;
        return [this, ok, cfg, kind, selectKind] {
            if (ok) TakeRecord(cfg, kind, selectKind);
            AnswerIn();
        };
    });
}

void CDlgNvrPlatformAdvanceCfg::TakeRecord(const TNvrPlatAccessCfg& cfg, int kind, bool selectKind) {
    // The answer of a kind the user has left since: the read of the one chosen follows.
    if (!selectKind && kind != SelectedKind()) return;
    m_tCfg = cfg;
    if (!selectKind) {
        m_tCfg.nKind = kind;
        ShowFields();
        return;
    }
    if (auto* kinds = Ctl<CComboUI>("codeformtype"))
        if (m_tCfg.nKind >= 0 && m_tCfg.nKind < kinds->GetCount()) kinds->SelectItem(m_tCfg.nKind, false);
    ShowParams(m_tCfg.nKind);
    ShowFields();
}

void CDlgNvrPlatformAdvanceCfg::LoadSettings() { ReadRecord(true); }

void CDlgNvrPlatformAdvanceCfg::OnKindChange() {
    const int kind = SelectedKind();
    ShowParams(kind);
    m_tCfg.nKind = kind;
    ReadRecord(false);
}

void CDlgNvrPlatformAdvanceCfg::SaveSettings() {
    m_tCfg.nKind = SelectedKind();
    for (const TFieldRow& f : kFields) m_tCfg.*f.field = int32_t(std::atoi(TextOf(f.edit).c_str()));
    m_tCfg.wNatPort = uint16_t(std::atoi(TextOf(kNatPortEdit).c_str()));
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr;
    if (!disp) return;
    const TNvrPlatAccessCfg record = m_tCfg;
    // No result is shown; the window stays open.
    Ask([this, disp, record]() -> CNvrAsker::Answer {
        TNvrPlatAccessCfg sent = record;
        disp->SetKWTPcfg(reinterpret_cast<uint8_t*>(&sent));
        return [this] { AnswerIn(); };
    });
}
