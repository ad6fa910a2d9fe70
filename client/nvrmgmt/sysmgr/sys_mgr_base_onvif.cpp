// The base page's ONVIF switches, the secondary stream (resolution in block 13 and the
// adaptive flag), ONVIF time synchronisation and the flow-control text. These go through
// the NVR's own requests rather than the configuration blocks.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "client/core/nvr_asker.h"
#include "client/nvrmgmt/status/nvr_status_records.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_await.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_base.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_plan.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_restarts.h"
#include "client/uikit/uikit_host.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

using namespace sysmgr_base;

namespace {

using G = ESysMgrGroup;

// Thresholds compared with TNvrKind::version, the first step in nearly every decision below.
// Several rows and requests have a threshold of their own, so raising one moves a single feature,
// but the show, read and save steps of that feature must still agree on it.
constexpr uint16_t kMinVersion = 12811, kWmsVersion = 12813, kOnvif64Version = 12816;
constexpr uint16_t kTimeSyncSetVersion = 12815, kFlowVersion = 12820, kNewVersion = 12826;
constexpr uint16_t kMoreResVersion = 12836;
constexpr uint16_t kOnvifOnlyVersion = 12812;
constexpr int kCodeFlowRefused = 56000;
// The status texts here are lower case because StatusTextOf lowers the NVR's answer before
// anything is matched against it.
constexpr char kStatusOldNvr[] = "nvr50.10";
constexpr int kFirstTextMinor = 12, kLastTextMinor = 20;
constexpr char kThirdPart[] = "10";
const char* const kDstTexts[] = {"nvr50.17", "nvr50.18", "nvr50.23", "nvr50.24", "nvr50.25"};

// The width of the 64-channel ONVIF box by the client's language.
const struct {
    int language;
    int width;
} kOnvif64Widths[] = {{1, 130}, {2, 130}, {3, 210}, {4, 150}, {5, 150}, {6, 150}, {7, 170}, {8, 200}, {9, 250}};
constexpr int kOnvif64Width = 150;

// The third dot-separated part of a version text is "10".
bool ThirdPartIsTen(const std::string& text) {
    // Two passes step over the first two dots. For "nvr50.12.10" start becomes 6, then 9, and the
    // rest, "10", matches. "nvr50.10" has no second dot and gives false. The part is compared
    // whole, so "100" does not match.
    size_t start = 0;
    for (int part = 0; part < 2; ++part) {
        start = text.find('.', start);
        if (start == std::string::npos) return false;
        ++start;
    }
    const size_t end = text.find('.', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start) == kThirdPart;
}

// Matches a part anywhere in the text, so a longer text such as "nvr50.17.10" still counts as
// holding "nvr50.17".
bool HasAny(const std::string& text, const std::vector<std::string>& parts) {
    return std::any_of(parts.begin(), parts.end(), [&](const std::string& p) { return text.find(p) != text.npos; });
}

// Builds "nvr50.12" up to "nvr50.20", both ends included.
std::vector<std::string> TextMinors() {
    std::vector<std::string> out;
    for (int m = kFirstTextMinor; m <= kLastTextMinor; ++m) out.push_back("nvr50." + std::to_string(m));
    return out;
}

// These five groups are the ones for which InitOnvifRows shows the 64-channel switch. TakeOnvif
// uses the test to choose between filling the box and disabling it, so the two lists must stay the
// same.
bool IsOnvif64Type(int type) {
    for (G g : {G::J, G::I, G::N, G::H, G::S})
        if (IsTypeInGroup(g, type)) return true;
    return false;
}

}  // namespace

// Returns false without touching *text when there is no dispatcher, the request fails or the
// record does not parse.
bool CNcSysMgrBase::StatusTextOf(INVRDisp* disp, std::string* text) {
    uint8_t status[kNvrStatusLen] = {};
    TNvrStatus read;
    if (!disp || disp->GetNvrStatus(status) != 0 || !ParseNvrStatus(status, sizeof status, &read)) return false;
    *text = read.version;
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 could be.
    std::transform(text->begin(), text->end(), text->begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return true;
}

// Outside 12811 to 12825 the version alone decides; inside, the text does, and without a text the
// answer is no. Version 12814 with "nvr50.12.10" gives true, and with "nvr50.12.3" false.
// "nvr50.30.10" is outside the listed minors, so it gives false at 12814 but true from 12816 on.
bool CNcSysMgrBase::OnvifResolutionOf(const TNvrKind& k, bool statusRead, const std::string& text) {
    if (k.version < kMinVersion) return false;
    if (k.version >= kNewVersion) return true;
    if (!statusRead || text.find(kStatusOldNvr) != text.npos) return false;
    if (HasAny(text, TextMinors())) return ThirdPartIsTen(text);
    return k.version >= kOnvif64Version && ThirdPartIsTen(text);
}

bool CNcSysMgrBase::IsOnvifResolutionNvr() const {
    TNvrKind k;
    if (!NvrKind(&k)) return false;
    // Once a load has set the answer it wins over the version. Until then the call below passes no
    // status, so versions 12811 to 12825 count as no.
    if (m_nOnvifResolution >= 0) return m_nOnvifResolution == 1;
    return OnvifResolutionOf(k, false, std::string());
}

// A missing control counts as a hidden row. SaveOnvif and OnvifModified use this to leave out the
// ONVIF record where the user has no row to edit it.
bool CNcSysMgrBase::OnvifRowShown() const {
    CControlUI* c = m_pOwner ? m_pOwner->FindControl("baseonvifsupport") : nullptr;
    return c && c->IsVisible();
}

void CNcSysMgrBase::InitOnvifRows(const TNvrKind& k) {
    Show("baseautoresolution", k.version >= kWmsVersion && !IsTypeInGroup(G::E, k.type));
    // Below 12812 the whole baseonvif block is hidden. At exactly 12812 only its support switch
    // goes. Later versions leave the block to ShowStatusRows.
    if (k.version < kOnvifOnlyVersion)
        Show("baseonvif", false);
    else if (k.version == kOnvifOnlyVersion)
        Show("baseonvifsupport", false);
    const char* const onvif64[] = {"basehoronvif", "baseonvif64support", "baselabelonvif64support"};
    if (k.version < kOnvif64Version) {
        for (const char* name : onvif64) Show(name, false);
    } else {
        // Group N is not in this test, so the branch below first hides basehoronvif for it, and
        // the N check afterwards shows all three controls again. That check must stay last.
        const bool jihs = IsTypeInGroup(G::J, k.type) || IsTypeInGroup(G::I, k.type) || IsTypeInGroup(G::H, k.type) ||
                          IsTypeInGroup(G::S, k.type);
        if (jihs)
            for (const char* name : onvif64) Show(name, true);
        else
            Show("basehoronvif", false);
        if (IsTypeInGroup(G::N, k.type))
            for (const char* name : onvif64) Show(name, true);
    }
    // From 12820 the support row is hidden, which is why SaveOnvif and OnvifModified also accept
    // the version where they test the row. The two fields enabled here are set again by TakeOnvif
    // from the switch's checked state.
    if (k.version >= kFlowVersion) {
        Show("baseonvifsupport", false);
        Enable("baseminorstreamresolution", true);
        Enable("baseonvifsyntime", true);
    }
    // No status has been read at this point, so the rows get their state without it, and
    // baseonvifsyntime is left as it is until an answer arrives.
    ShowStatusRows(k, false, std::string());
    if (k.version >= kMoreResVersion) {
        CControlUI* c = m_pOwner ? m_pOwner->FindControl("baseminorstreamresolution") : nullptr;
        if (auto* combo = c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr) {
            // Each call appends these two entries to the combo, so running this again on the same
            // controls would list them twice.
            for (const auto& item : {std::pair<const char*, const char*>{"720P", "9"}, {"960P", "99"}}) {
                auto* e = new CListLabelElementUI;
                e->SetText(item.first);
                e->SetUserData(item.second);
                combo->Add(e);
            }
        }
    }
    Show("baseonvifsupportalarm", k.version >= kMoreResVersion);
}

// The rows that follow the NVR's status text, shown again with each answer.
void CNcSysMgrBase::ShowStatusRows(const TNvrKind& k, bool status, const std::string& text) {
    // Versions up to 12812 were settled by InitOnvifRows and must not be shown again here. The
    // answer comes from m_nOnvifResolution, not from the text argument, so that member has to be
    // up to date before this call.
    if (k.version > kOnvifOnlyVersion) Show("baseonvif", IsOnvifResolutionNvr());
    if (status) {
        // With a status read, the time synchronisation row is hidden below 12816, depends on the
        // third part of the text from 12816 to 12825, and is shown from 12826 whatever the text
        // says.
        if (k.version < kOnvif64Version)
            Show("baseonvifsyntime", false);
        else
            Show("baseonvifsyntime", k.version >= kNewVersion || ThirdPartIsTen(text));
    }
    const bool ab = IsTypeInGroup(G::A, k.type) || IsTypeInGroup(G::B, k.type);
    const std::vector<std::string> dstTexts(std::begin(kDstTexts), std::end(kDstTexts));
    Show("basecmbtimedst", ab && (k.version >= kNewVersion || (status && HasAny(text, dstTexts))));
}

void CNcSysMgrBase::UpdateLanguage(CControlUI*) {
    // A language without an entry in the table keeps 150; language 9, for example, gets 250.
    int width = kOnvif64Width;
    for (const auto& w : kOnvif64Widths)
        if (w.language == CPaintManagerUI::GetLanguage()) width = w.width;
    if (CControlUI* c = m_pOwner ? m_pOwner->FindControl("baseonvif64support") : nullptr) c->SetFixedWidth(width);
}

// Fills only r, since it runs away from the window thread. r->onvifResolution must be decided
// beforehand, because it selects whether block 13 and the time synchronisation flag are read. Each
// successful read is copied from edit to loaded so that the two start equal, and a failed one is
// logged and leaves loaded alone. One failure does not stop the later reads.
void CNcSysMgrBase::ReadOnvif(INVRDisp* disp, const TNvrKind& k, TSysMgrBaseRead* r) {
    TSysMgrBaseBlocks& e = r->edit;
    TSysMgrBaseBlocks& l = r->loaded;
    const auto log = [r](const std::string& line, bool info = false) { NoteRead(r, line, info); };
    if (r->onvifResolution) {
        // A missing dispatcher is given the result -1, so it is logged like a failed read.
        const int x = disp ? disp->GetSystemParam(kExtType, e.ext, kExtLen) : -1;
        if (x != 0)
            log("CDlgNvrCfgBase::LoadDefault, 载入主辅流分辨率, Return Value = " + std::to_string(x) + "\n");
        else
            std::memcpy(l.ext, e.ext, kExtLen);
        if (k.version >= kOnvif64Version && disp) {
            if (disp->GetOnvifTimeSync(&e.timeSync) != 0) {
                log("获取ONVIF是否时间同步失败!");
            } else {
                l.timeSync = e.timeSync;
                // Tells TakeOnvif that the flag is real; without it the checkbox is left
                // untouched.
                r->timeSync = true;
            }
        }
    }
    if (k.version >= kWmsVersion) {
        const int x = disp ? disp->GetSystemOnvifWmsCfg(e.onvif, kOnvifLen) : -1;
        if (x != 0)
            log("GetSystemOnvifWmsCfg Failed, ErrorCode = " + std::to_string(x) + "\n", true);
        else
            std::memcpy(l.onvif, e.onvif, kOnvifLen);
    }
    if (!disp) return;
    if (k.version >= kWmsVersion) {
        if (disp->GetSecResAdaptive(&e.adaptive) != 0)
            log("获取辅流自控制失败!");
        else
            l.adaptive = e.adaptive;
    }
    if (k.version < kFlowVersion) return;
    uint8_t rec[kUserDataLen] = {};
    // The record goes out with the name in it and comes back filled in the same buffer. sizeof
    // includes the closing zero, so 9 bytes are copied, well within the 33 of the name field.
    // Using a local buffer keeps a failed request from disturbing e.userData.
    std::memcpy(rec + kUserNameAt, kFlowControlName, sizeof kFlowControlName);
    if (disp->GetUserDefineData(rec) != 0) {
        log("获取流控失败!");
        return;
    }
    std::memcpy(e.userData, rec, kUserDataLen);
    std::memcpy(l.userData, rec, kUserDataLen);
    r->userData = true;
}

void CNcSysMgrBase::TakeOnvif(const TNvrKind& k, const TSysMgrBaseRead& r) {
    if (r.timeSync) SetChecked("baseonvifsyntime", m_tEdit.timeSync != 0);
    if (k.version >= kWmsVersion) {
        // Must come before the Checked call below, which reads the control and not the record.
        UpdateData(nullptr, false);
        const bool on = Checked("baseonvifsupport");
        Enable("baseminorstreamresolution", on);
        Enable("baseonvifsyntime", on);
        // The box is ticked only for the value 1; kOnvif64Off and anything else show as off. For
        // other versions or types it is disabled.
        if (k.version >= kOnvif64Version && IsOnvif64Type(k.type))
            SetChecked("baseonvif64support", m_tEdit.onvif[kOnvif64] == kOnvif64On);
        else
            Enable("baseonvif64support", false);
    }
    if (!r.userData) return;
    const char* text = reinterpret_cast<const char*>(m_tEdit.userData + kUserTextAt);
    // Shows at most the first four bytes, fewer if a zero comes sooner: "12345" would appear as
    // "1234". The limit also means the stored text needs no closing zero.
    if (CControlUI* edit = m_pOwner ? m_pOwner->FindControl("editbaseflowcontrol") : nullptr)
        edit->SetText(std::string(text, strnlen(text, 4)).c_str());
}

// Saves block 13 and the time synchronisation flag independently and returns true if the NVR took
// either. The loaded copy is updated only after success, so a failed part still differs and is
// sent again by the next save.
bool CNcSysMgrBase::SaveExtension(const TNvrKind& k, const TSysMgrTips& tips) {
    if (!IsOnvifResolutionNvr()) return false;
    bool saved = false;
    if (std::memcmp(m_tEdit.ext, m_tLoaded.ext, kExtLen) != 0) {
        if (SetNvrCfgParam(this, kExtType, m_tEdit.ext, kExtLen, 1)) {
            std::memcpy(m_tLoaded.ext, m_tEdit.ext, kExtLen);
            SetPageFlag(true);
            saved = true;
        } else {
            UikitLogError("CDlgNvrCfgPage::SaveChanged 保存主辅流分辨率失败\n");
        }
    }
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr;
    if (k.version < kTimeSyncSetVersion || !disp) return saved;
    // The flag is taken straight from the checkbox here, as in OnvifModified, so the edited copy
    // is current before the comparison.
    m_tEdit.timeSync = Checked("baseonvifsyntime") ? 1 : 0;
    if (m_tEdit.timeSync == m_tLoaded.timeSync) return saved;
    const uint8_t sync = m_tEdit.timeSync;
    if (SysMgrAwait(m_byNvrIndex, &tips, [disp, sync] { return disp->SetOnvifTimeSync(sync); }) != 0) {
        UikitLogError("SetOnVifTimeSyncONOFF 失败\n");
        // Not false: block 13 may already have been taken above.
        return saved;
    }
    m_tLoaded.timeSync = m_tEdit.timeSync;
    return true;
}

bool CNcSysMgrBase::SaveOnvif(const TNvrKind& k, const TSysMgrTips& tips, bool* onvif64Changed) {
    *onvif64Changed = false;
    if (!OnvifRowShown() && k.version < kFlowVersion) return false;
    // Has to be worked out before the copy into m_tLoaded below makes both records equal. It
    // reaches the caller only if the NVR takes the record, so a refused change from 2 to 1 does
    // not ask for a restart.
    const bool switched = m_tEdit.onvif[kOnvif64] != m_tLoaded.onvif[kOnvif64];
    // Set before the comparison, so a record loaded with another value in this byte counts as
    // changed and is sent even if the user edited nothing.
    m_tEdit.onvif[kOnvifFixed] = 1;
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr;
    if (k.version < kWmsVersion || !disp || std::memcmp(m_tEdit.onvif, m_tLoaded.onvif, kOnvifLen) == 0) return false;
    uint8_t* onvif = m_tEdit.onvif;
    const int r =
        SysMgrAwait(m_byNvrIndex, &tips, [disp, onvif] { return disp->SetSystemOnvifWmsCfg(onvif, kOnvifLen); });
    if (r != 0) {
        tips.ShowError(UikitHost().errorText ? UikitHost().errorText(uint32_t(r)).c_str() : "");
        UikitLogError("CDlgNvrCfgBase::SetSystemOnvifWmsCfg Failed, Return Value = %d\n", r);
        return false;
    }
    std::memcpy(m_tLoaded.onvif, m_tEdit.onvif, kOnvifLen);
    SetPageFlag(true);
    *onvif64Changed = switched;
    return true;
}

void CNcSysMgrBase::RestartNow(const TSysMgrTips& tips) {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr;
    if (!disp) return;
    const int r = SysMgrAwait(m_byNvrIndex, &tips, [disp] { return disp->Reboot(); });
    if (r == 0) {
        // The restart is noted only once the NVR has accepted the request; a refusal is logged and
        // shown instead.
        UikitNoteNvrRestart(m_byNvrIndex);
        return;
    }
    UikitLogError("重启NVR失败\n");
    tips.ShowError(UikitHost().errorText ? UikitHost().errorText(uint32_t(r)).c_str() : "");
}

// The adaptive flag and the flow-control record are sent separately, and a failure of the first
// does not hold back the second. Nothing is returned, so failures show only in the log, apart from
// code 56000, whose text is also shown to the user.
void CNcSysMgrBase::SaveStreamAndFlow(const TNvrKind& k, const TSysMgrTips& tips) {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr;
    if (!disp) return;
    if (k.version >= kWmsVersion && m_tEdit.adaptive != m_tLoaded.adaptive) {
        const uint8_t adaptive = m_tEdit.adaptive;
        if (SysMgrAwait(m_byNvrIndex, &tips, [disp, adaptive] { return disp->SetSecResAdaptive(adaptive); }) != 0)
            UikitLogError("设置辅流失败!");
        else
            m_tLoaded.adaptive = m_tEdit.adaptive;
    }
    if (k.version < kFlowVersion || std::memcmp(m_tEdit.userData, m_tLoaded.userData, kUserDataLen) == 0) return;
    uint8_t rec[kUserDataLen];
    std::memcpy(rec, m_tEdit.userData, kUserDataLen);
    const int r = SysMgrAwait(m_byNvrIndex, &tips, [disp, &rec] { return disp->SaveUserDefineData(rec); });
    if (r == 0) {
        std::memcpy(m_tLoaded.userData, m_tEdit.userData, kUserDataLen);
        return;
    }
    UikitLogError("设置流控失败");
    if (r == kCodeFlowRefused && UikitHost().errorText) tips.ShowError(UikitHost().errorText(uint32_t(r)).c_str());
}

// Three results: null for no change, an empty string for a change without a log line, and a text
// otherwise. Callers must therefore test for null, not for an empty string. The checks stop at the
// first difference.
const char* CNcSysMgrBase::OnvifModified() {
    if (!IsOnvifResolutionNvr()) return nullptr;
    if (std::memcmp(m_tEdit.ext, m_tLoaded.ext, kExtLen) != 0) return "[Debug]m_tNvrCfgExtend changed!\n";
    TNvrKind k;
    if (!NvrKind(&k)) return nullptr;
    const bool checked = Checked("baseonvifsupport");
    if (OnvifRowShown() || (checked && k.version >= kFlowVersion)) {
        // Mirrors the byte SaveOnvif forces, so this check and the save compare the same record.
        // It means that asking for changes can itself alter m_tEdit.
        if (checked) m_tEdit.onvif[kOnvifFixed] = 1;
        if (std::memcmp(m_tEdit.onvif, m_tLoaded.onvif, kOnvifLen) != 0) return "[Debug]m_OldOnvifWmsCfg changed!\n";
    }
    // A changed time synchronisation flag has no line of its own.
    return (Checked("baseonvifsyntime") ? 1 : 0) != m_tLoaded.timeSync ? "" : nullptr;
}
