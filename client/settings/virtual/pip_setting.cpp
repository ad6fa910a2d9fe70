#include "client/settings/virtual/pip_setting.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/settings/virtual/pip_body.h"
#include "client/settings/virtual/pip_custom_named.h"
#include "client/settings/virtual/virtual_chn_write.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr int kCaption = 10732;
constexpr int kChannelPrefix = 11771, kSwitchedOn = 11778, kRestartQuestion = 11779, kTooMany = 11783,
              kWriteFailed = 11784, kEndVirtual = 11739;
constexpr UINT kOneButton = 0, kYesNo = 4, kErrorBox = 0x2000;
constexpr int kFirstButton = 6;
constexpr UINT_PTR kLimitTimer = 1000;
constexpr UINT kLimitDelayMs = 5;
constexpr uint32_t kCfgBuffer = 2048;
constexpr uint32_t kCapabilityBytes = 8;
constexpr uint16_t kWidth = 1920, kHeight = 1080;
constexpr int kSourceSpace = 0x600;
constexpr char kOnline[] = "playback_camera_online.png", kOffline[] = "playback_camera_offline.png";

// The four edits, their limits and the value shown for a 0 in the record.
struct TEditLimit {
    const char* name;
    int max;
    const char* fallback;
};
constexpr TEditLimit kEdits[] = {{"editEncodeBitRate", 6144, "1024"},
                                 {"editIFrameRateInterval", 250, "75"},
                                 {"editUploadBandwidthCap", 6144, "512"},
                                 {"editMaximumDelay", 60, "15"}};

std::string Numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

}  // namespace

CPIPSetting::CPIPSetting(TVirtualChnEnv env) : CVirtualChnWnd(std::move(env)) {
    using namespace uinotify;
    On(
        kCbnItemselect, "comboPIPMode", [this](TNotifyUI&) { OnLayoutSelect(); }, true);
    On(
        kCbnItemselect, "comboPipChnName", [this](TNotifyUI&) { OnChannelSelect(); }, true);
    On(
        kCbnItemselect, nullptr,
        [this](TNotifyUI& m) {
            if (std::strstr(m.pSender->GetName().GetData(), "comboLittlePic"))
                OnLittleSelect(dynamic_cast<CComboUI*>(m.pSender));
        },
        true);
    On(
        kBnClick, "checkBtnPIP", [this](TNotifyUI&) { OnSwitch(); }, true);
    On(
        kBnClick, "btnCustomChnName", [this](TNotifyUI&) { OnRename(); }, true);
    On(
        kBnClick, "btnclose", [this](TNotifyUI&) { OnClose(); }, true);
    On(
        kBnClick, "btnSave", [this](TNotifyUI&) { Write(); }, true);
    for (const TEditLimit& e : kEdits)
        On(
            kEnTextchanged, e.name, [this](TNotifyUI& m) { OnEditChanged(m); }, true);
}

CPIPSetting::~CPIPSetting() = default;

CControlUI* CPIPSetting::CreateControl(const char* cls) {
    if (std::strcmp(cls, "PIPBody") == 0) return new CPipBodyUI;
    if (std::strcmp(cls, "PIPBodyPane") == 0) return new CPipBodyPaneUI;
    return CDialogBase::CreateControl(cls);
}

TKindWriter CPIPSetting::Writer() {
    TKindWriter w;
    w.ask = [this](CTextNo text, UINT flags) { return Message(text, flags); };
    w.failed = [this](int) { Message(TextNo(kWriteFailed), kOneButton); };
    w.setCfg = m_env.setCfg;
    return w;
}

CTextNo CPIPSetting::EndQuestion() const {
    // Another kind of virtual channel ends with this write: the operator says so first.
    return m_nLastKind != kVirtualOff && m_nLastKind != kVirtualPip ? TextNo(kEndVirtual) : CTextNo();
}

std::vector<CComboUI*> CPIPSetting::LittleCombos() {
    std::vector<CComboUI*> out;
    for (int n = 1; n <= CPipBodyUI::kPanes; ++n)
        out.push_back(dynamic_cast<CComboUI*>(m_PaintManager.FindControl(Numbered("comboLittlePic", n).c_str())));
    return out;
}

void CPIPSetting::InitWindow() {
    m_pBody = dynamic_cast<CPipBodyUI*>(m_PaintManager.FindControl("PipBody"));
    const uint8_t ins = m_env.byNvrIndex;
    if (ins < 1 || ins > 128 || !m_env.nvrKnown || !m_env.nvrKnown()) return;
    JoinDispatchers();
    uint8_t cap[kCapabilityBytes] = {};
    auto* chk = Ctl<CCheckButtonUI>("checkBtnPIP");
    if (!m_env.getCapability || m_env.getCapability(cap, sizeof(cap)) != 0) {
        NcLogError("CPIPSetting GetVirtualChnCapability失败\n");
        SetShown("verPIPConfigInfo", false);
        if (chk) chk->SetCheck(false);
        return;
    }
    // The window holds four channel records: no more are offered.
    m_nChannels = PipChannelsOffered(cap[0]);
    m_nLittleMax = cap[1];
    FillControls();
    ReadConfig();
}

void CPIPSetting::FillSources(CComboUI* combo) {
    if (!combo) return;
    while (combo->GetCount() > 1) combo->RemoveAt(combo->GetCount() - 1);
    char text[160];
    for (const TPipSource& s : m_vSources) {
        auto* item = new CListLabelElementUI;
        std::snprintf(text, sizeof(text), "{x %d}{i %s}{x %d} %.2d %s", 0, s.online ? kOnline : kOffline, 0, s.chnNo,
                      s.name.c_str());
        item->SetText(text);
        item->SetTag(UINT_PTR(uint32_t(kSourceSpace | m_env.byNvrIndex) << 16 | uint32_t(s.dev) << 8 | s.chnIndex));
        combo->Add(item);
    }
    combo->SelectItem(0);
}

void CPIPSetting::FillControls() {
    m_bShowing = true;
    m_vSources = m_env.pipSources ? m_env.pipSources() : std::vector<TPipSource>{};
    FillSources(Ctl<CComboUI>("comboMainPic"));
    FillSources(Ctl<CComboUI>("comboAudioSrc"));
    const int panes = m_pBody ? m_pBody->GetCount() : 0;
    std::vector<CComboUI*> little = LittleCombos();
    for (int n = 1; n <= panes && n <= CPipBodyUI::kPanes; ++n) FillSources(little[n - 1]);
    if (auto* res = Ctl<CComboUI>("comboEncodeResolution")) {
        res->RemoveAll();
        auto* item = new CListLabelElementUI;
        char text[32];
        std::snprintf(text, sizeof(text), "%d * %d", kWidth, kHeight);
        item->SetText(text);
        item->SetTag(0);
        res->Add(item);
        res->SelectItem(0);
    }
    FillFrameRates(Ctl<CComboUI>("comboEncodeFrameRate"));
    if (auto* chn = Ctl<CComboUI>("comboPipChnName")) {
        chn->RemoveAll();
        for (int i = 0; i < m_nChannels; ++i) {
            auto* item = new CListLabelElementUI;
            item->SetText((std::string(LangStr(kChannelPrefix)) + std::to_string(i)).c_str());
            item->SetTag(UINT_PTR(i + 1));
            chn->Add(item);
        }
        chn->SelectItem(0);
    }
    m_bShowing = false;
    if (auto* mode = Ctl<CComboUI>("comboPIPMode")) mode->SelectItem(1);
}

void CPIPSetting::ReadConfig() {
    std::vector<uint8_t> buf(kCfgBuffer, 0);
    uint8_t kind = 0;
    uint16_t len = kCfgBuffer;
    auto* chk = Ctl<CCheckButtonUI>("checkBtnPIP");
    if (!m_env.getCfg || m_env.getCfg(&kind, buf.data(), kCfgBuffer, &len) != 0) {
        NcLogError("CPIPSetting GetVirtualChnCfg失败\n");
        m_nLastKind = m_nKind = kVirtualOff;
        SetShown("verPIPConfigInfo", false);
        if (chk) chk->SetCheck(false);
        return;
    }
    constexpr size_t kRead = sizeof(TPipChnCfg) * kPipChannelsHeld + sizeof(TPipCommon);
    if (kind == kVirtualPip && len >= kRead) {
        m_nLastKind = m_nKind = kVirtualPip;
        SetShown("verPIPConfigInfo", true);
        if (chk) chk->SetCheck(true);
        std::memcpy(m_atEdit, buf.data(), sizeof(m_atEdit));
        std::memcpy(m_atLast, buf.data(), sizeof(m_atLast));
        std::memcpy(&m_tCommon, buf.data() + sizeof(m_atEdit), sizeof(m_tCommon));
        m_tLastCommon = m_tCommon;
        ShowConfig();
        return;
    }
    if (kind == kVirtualPip) NcLogError("CPIPSetting: a picture-in-picture record of %u bytes\n", len);
    m_nLastKind = kind == kVirtualPip ? int(kVirtualOff) : int(kind);
    m_nKind = kVirtualOff;
    SetShown("verPIPConfigInfo", false);
    if (chk) chk->SetCheck(false);
}

void CPIPSetting::ShowConfig() {
    if (auto* chn = Ctl<CComboUI>("comboPipChnName"))
        for (int i = 0; i < chn->GetCount() && i < kPipChannelsHeld; ++i) {
            const std::string name = PipChannelName(m_atEdit[i]);
            if (!name.empty()) chn->GetItemAt(i)->SetText(name.c_str());
        }
    ShowChannel();
}

int CPIPSetting::SelectedChannel() const {
    auto* chn = dynamic_cast<CComboUI*>(const_cast<CPaintManagerUI&>(m_PaintManager).FindControl("comboPipChnName"));
    const int i = chn ? chn->GetCurSel() : -1;
    return i >= 0 && i < kPipChannelsHeld ? i : -1;
}

uint8_t CPIPSetting::DeviceOf(CComboUI* combo) const {
    if (!combo || combo->GetCurSel() <= 0) return 0;
    CControlUI* item = combo->GetItemAt(combo->GetCurSel());
    return item ? uint8_t(item->GetTag() >> 8) : 0;
}

uint8_t CPIPSetting::FlagOf(uint8_t dev) const {
    for (const TPipSource& s : m_vSources)
        if (s.dev == dev) return s.flag;
    return 0;
}

void CPIPSetting::SelectDevice(CComboUI* combo, uint8_t dev) {
    if (!combo) return;
    int pick = 0;
    for (int i = 1; i < combo->GetCount() && dev; ++i)
        if (uint8_t(combo->GetItemAt(i)->GetTag() >> 8) == dev) {
            pick = i;
            break;
        }
    combo->SelectItem(pick);
}

void CPIPSetting::ShowChannel() {
    const int i = SelectedChannel();
    if (i < 0) return;
    m_nShown = i;
    m_bShowing = true;
    const TPipChnCfg& r = m_atEdit[i];
    if (auto* mode = Ctl<CComboUI>("comboPIPMode"))
        for (int k = 0; k < mode->GetCount(); ++k)
            if (mode->GetItemAt(k)->GetTag() == r.wLayout) {
                mode->SelectItem(k);
                break;
            }
    if (r.wWidth == kWidth && r.wHeight == kHeight)
        if (auto* res = Ctl<CComboUI>("comboEncodeResolution")) res->SelectItem(0);
    if (auto* fr = Ctl<CComboUI>("comboEncodeFrameRate"))
        fr->SelectItem(r.byFrameRate ? std::min<int>(r.byFrameRate, kFrameRates) - 1 : kFrameRates - 1);
    const uint32_t values[4] = {r.wBitRate, r.byIFrameInterval, m_tCommon.wUploadCap, m_tCommon.byMaxDelay};
    for (int k = 0; k < 4; ++k)
        SetTextOf(kEdits[k].name, values[k] ? std::to_string(values[k]).c_str() : kEdits[k].fallback);
    SelectDevice(Ctl<CComboUI>("comboMainPic"), r.tMain.byDevId);
    SelectDevice(Ctl<CComboUI>("comboAudioSrc"), r.byAudioDevId);
    std::vector<CComboUI*> little = LittleCombos();
    for (CComboUI* c : little)
        if (c) c->SelectItem(0);
    if (r.wWidth && r.wHeight) {
        const std::vector<TPipCell> cells = ComputeGridCells(r.wLayout, 0, 0, r.wWidth, r.wHeight);
        for (size_t d = 0; d < cells.size() && d < little.size(); ++d)
            for (const TPipPicture& p : r.atLittle)
                if (p.wX == cells[d].left && p.wY == cells[d].top && p.wWidth == cells[d].right - cells[d].left &&
                    p.wHeight == cells[d].bottom - cells[d].top) {
                    SelectDevice(little[d], p.byDevId);
                    break;
                }
    }
    m_bShowing = false;
}

TPipEdit CPIPSetting::Collect() {
    TPipEdit e;
    auto* chn = Ctl<CComboUI>("comboPipChnName");
    const int sel = chn ? chn->GetCurSel() : -1;
    if (sel >= 0) {
        e.byChnNo = uint8_t(chn->GetItemAt(sel)->GetTag());
        e.name = CutPipName(chn->GetItemAt(sel)->GetText().GetData());
    }
    if (auto* mode = Ctl<CComboUI>("comboPIPMode"); mode && mode->GetCurSel() >= 0)
        e.wLayout = uint16_t(mode->GetItemAt(mode->GetCurSel())->GetTag());
    e.byMainDev = DeviceOf(Ctl<CComboUI>("comboMainPic"));
    e.byAudioDev = DeviceOf(Ctl<CComboUI>("comboAudioSrc"));
    std::vector<CComboUI*> little = LittleCombos();
    for (int n = 0; n < CPipBodyUI::kPanes; ++n) {
        CComboUI* c = little[n];
        if (!c || !c->IsVisible() || c->GetCurSel() <= 0) continue;
        const uint8_t dev = DeviceOf(c);
        e.little.push_back({n, dev, FlagOf(dev)});
    }
    e.wWidth = kWidth, e.wHeight = kHeight;
    if (auto* fr = Ctl<CComboUI>("comboEncodeFrameRate")) e.byFrameRate = uint8_t(fr->GetCurSel() + 1);
    e.bitRate = uint32_t(TypedNumber(TextOf("editEncodeBitRate")));
    e.iFrame = uint32_t(TypedNumber(TextOf("editIFrameRateInterval")));
    e.uploadCap = uint32_t(TypedNumber(TextOf("editUploadBandwidthCap")));
    e.maxDelay = uint32_t(TypedNumber(TextOf("editMaximumDelay")));
    return e;
}

void CPIPSetting::Keep() {
    if (m_nShown < 0 || m_nShown >= kPipChannelsHeld || m_nKind != kVirtualPip) return;
    ApplyPipEdit(Collect(), &m_atEdit[m_nShown], &m_tCommon);
}

void CPIPSetting::OnChannelSelect() {
    if (m_bShowing) return;
    // The channel shown until now keeps what the operator set on it.
    Keep();
    ShowChannel();
}

void CPIPSetting::OnLayoutSelect() {
    auto* mode = Ctl<CComboUI>("comboPIPMode");
    if (!m_pBody || !mode || mode->GetCurSel() < 0) return;
    m_pBody->SetPaneCount(uint8_t(mode->GetItemAt(mode->GetCurSel())->GetTag()));
    m_pBody->LayoutPanes(m_pBody->GetPos());
    m_pBody->Invalidate();
}

void CPIPSetting::OnLittleSelect(CComboUI* changed) {
    if (m_bShowing || !changed) return;
    int others = 0;
    for (CComboUI* c : LittleCombos())
        if (c && c != changed && c->IsVisible() && c->GetCurSel() > 0) ++others;
    if (others < m_nLittleMax) return;
    if (changed->GetCurSel() > 0) {
        m_bShowing = true;
        changed->SelectItem(0);
        m_bShowing = false;
        ::SetTimer(m_hWnd, kLimitTimer, kLimitDelayMs, nullptr);
    }
}

void CPIPSetting::OnSwitch() {
    auto* chk = Ctl<CCheckButtonUI>("checkBtnPIP");
    const bool on = chk && chk->GetCheck();
    m_nKind = on ? kVirtualPip : kVirtualOff;
    if (on) Message(TextNo(kSwitchedOn), kOneButton);
    SetShown("verPIPConfigInfo", on);
    if (on) ShowChannel();
}

void CPIPSetting::Write() {
    const bool known = m_env.nvrKnown && m_env.nvrKnown();
    if (m_nKind != kVirtualOff) {
        const int i = SelectedChannel();
        if (i < 0) return;
        TPipChnCfg r = m_atEdit[i];
        TPipCommon common = m_tCommon;
        const CTextNo message = BuildPipWrite(Collect(), &r, &common);
        if (message) {
            Message(message, kOneButton);
            return;
        }
        if (r.wWidth == 0 || r.wHeight == 0) return;
        m_atEdit[i] = r;
        m_tCommon = common;
        if (std::memcmp(&r, &m_atLast[i], sizeof(r)) == 0 &&
            std::memcmp(&common, &m_tLastCommon, sizeof(common)) == 0 && m_nKind == m_nLastKind)
            return;
        if (!known) return;
        const std::vector<uint8_t> bytes = PipWriteBytes(r, common);
        uint32_t restart = 0;
        if (WriteVirtualKind(Writer(), {uint8_t(m_nKind), bytes.data(), uint16_t(bytes.size()), EndQuestion()},
                             &restart, nullptr) != EKindWrite::Written)
            return;
        if (restart) m_dwRestart = restart;
        m_atLast[i] = r;
        m_tLastCommon = common;
        m_nLastKind = m_nKind;
        return;
    }
    if (m_nLastKind == kVirtualOff || !known) return;
    // The box cleared over another kind of virtual channel: ending it is asked, not assumed.
    uint32_t restart = 0;
    if (WriteVirtualKind(Writer(), {kVirtualOff, nullptr, 0, EndQuestion()}, &restart, nullptr) != EKindWrite::Written)
        return;
    if (restart) m_dwRestart = restart;
    m_nLastKind = kVirtualOff;
}

void CPIPSetting::OnClose() {
    if (m_dwRestart && Message(TextNo(kRestartQuestion), kYesNo) == kFirstButton && m_env.reboot) m_env.reboot();
    CloseWith(0);
}

void CPIPSetting::OnRename() {
    auto* chn = Ctl<CComboUI>("comboPipChnName");
    if (!chn || chn->GetCurSel() < 0) return;
    CControlUI* item = chn->GetItemAt(chn->GetCurSel());
    const std::string old = CutPipName(item->GetText().GetData());
    std::string name;
    int result = 0;
    if (m_rename) {
        result = m_rename(old, &name);
    } else {
        CPIPCustomNamed dlg(m_env.byNvrIndex, old, m_env.messageBox);
        if (dlg.Create(m_hWnd, "pipcustomnamed", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0)) {
            CenterWindowOnOwner(&dlg, m_hWnd);
            result = int(dlg.ShowModal());
            name = dlg.Name();
        }
    }
    if (result != 1) return;
    item->SetText(name.c_str());
    chn->Invalidate();
}

void CPIPSetting::OnEditChanged(TNotifyUI& msg) {
    auto* edit = dynamic_cast<CEditUI*>(msg.pSender);
    if (!edit) return;
    const std::string name = edit->GetName().GetData();
    for (const TEditLimit& e : kEdits) {
        if (name != e.name) continue;
        HoldEditNumber(edit, e.max);
        return;
    }
}

LRESULT CPIPSetting::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_TIMER && wParam == kLimitTimer) {
        ::KillTimer(m_hWnd, kLimitTimer);
        const std::string text = FormatLangInt(LangStr(kTooMany), m_nLittleMax);
        Box(text.c_str(), LangStr(kCaption), kOneButton);
        return 0;
    }
    if (uMsg == WM_NCLIB_DISC_OSP_NTY) {
        NcLogDebug("CPIPSetting::HandleMessage WM_NCLIB_DISC_OSP_NTY \n");
        if (uint8_t(wParam >> 16) == m_env.byNvrIndex) {
            CloseWith(2);
            return 0;
        }
    }
    if (uMsg == WM_NCLIB_VIRTUAL_CHN_NOT_ENOUGH_NTY) {
        const std::string text = m_env.errorText ? m_env.errorText(int(lParam)) : std::to_string(lParam);
        Box(text.c_str(), "", kErrorBox);
        return 0;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}
