#include "client/devicecfg/dvs_video_stream.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "client/devicecfg/dvs_cfg_controls.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"

using namespace dvsvideo;

namespace {

constexpr int kRangeText = 10729, kOldCeilingText = 10734, kMaxQuantText = 10733, kBandwidthText = 10735;
constexpr int kUnknownRangeQuestion = 10731, kUnknownRangeCaption = 10732;
constexpr int kConstantRateText = 28070, kVariableRateText = 28071;
constexpr int kQualityText = 10737, kSpeedText = 10738;
constexpr UINT kYesNoQuestion = MB_YESNO | MB_ICONQUESTION;
// The video encoder count of the device record.
constexpr size_t kVideoEncCount = 0;
constexpr int kMaxKeyFrameTop = 2500, kQuantTop = 51;

}  // namespace

namespace dvsvideo {

void SetShown(CControlUI* c, bool shown) {
    if (c) c->SetVisible(shown);
}
void SetEnabledOf(CControlUI* c, bool enabled) {
    if (c) c->SetEnabled(enabled);
}
void SetRowShown(CControlUI* c, bool shown) {
    if (c && c->GetParent()) c->GetParent()->SetVisible(shown);
}
void SetNumber(CControlUI* c, int v) {
    if (c) c->SetText(std::to_string(v).c_str());
}
int EditNumber(CEditUI* edit) { return edit ? std::atoi(edit->GetText().GetData()) : 0; }
void SetEditRange(CEditUI* edit, int lowest, int highest) {
    if (!edit) return;
    edit->SetAttribute("minnumber", std::to_string(lowest).c_str());
    edit->SetAttribute("maxnumber", std::to_string(highest).c_str());
}
UINT_PTR SelectedTag(CComboUI* combo) {
    return combo && combo->GetCurSel() >= 0 ? combo->GetItemAt(combo->GetCurSel())->GetTag() : 0;
}
bool SelectTagFromLast(CComboUI* combo, UINT_PTR tag) {
    for (int i = combo ? combo->GetCount() - 1 : -1; i >= 0; --i)
        if (combo->GetItemAt(i)->GetTag() == tag) {
            combo->SelectItem(i, false);
            return true;
        }
    return false;
}

}  // namespace dvsvideo

CDvsVideoStreamPage::CDvsVideoStreamPage(const char* name, CPaintManagerUI* owner, const TDvsCfgEnv* env,
                                         const TDvsCfgTips* tips, const char* tabs, const TDvsStreamNames& names)
    : CDvsCfgPage(name, owner, env, tips), m_vecOptions(CollectTabs(owner, tabs)), m_tNames(names) {}

void CDvsVideoStreamPage::SetContext(CControlUI* ctrl, int context) {
    CDvsCfgPage::SetContext(ctrl, context);
    TDvsCfgDevice dev;
    if (!NvrReady() || !ReadDevice(&dev)) return;
    m_vecEncoders.clear();
    m_bySel = 0;
    // A device with more encoders than the page has options shows its first ones.
    m_vecEncoders.resize(ShowTabs(m_vecOptions, dev.cap[kVideoEncCount]));
}

void CDvsVideoStreamPage::UpdateLanguage(CControlUI*) {
    if (m_pBitRateCtrl && m_pBitRateCtrl->GetCount() == 2) {
        m_pBitRateCtrl->GetItemAt(0)->SetText(LangStr(kConstantRateText));
        m_pBitRateCtrl->GetItemAt(1)->SetText(LangStr(kVariableRateText));
    }
    if (m_bLoaded && m_pBitRateRange && m_pBitRateRange->IsVisible()) ShowRangeLabel(m_nRateLow, m_nRateHigh);
}

void CDvsVideoStreamPage::FillStreamLists() {
    if (m_pImageQuality) {
        m_pImageQuality->RemoveAll();
        AddComboItem(m_pImageQuality, LangStr(kQualityText), 1);
        AddComboItem(m_pImageQuality, LangStr(kSpeedText), 2);
    }
    if (m_pBitRateCtrl) {
        m_pBitRateCtrl->RemoveAll();
        AddComboItem(m_pBitRateCtrl, LangStr(kConstantRateText), 0);
        AddComboItem(m_pBitRateCtrl, LangStr(kVariableRateText), 1);
    }
}

void CDvsVideoStreamPage::ShowParams() {
    m_bShowing = true;
    ShowParamsOfSelected();
    m_bShowing = false;
}

void CDvsVideoStreamPage::ShowStreamNumbers(const uint8_t* enc) {
    SetNumber(m_pMaxQuant, enc[kMaxQuant]);
    SetNumber(m_pMinQuant, enc[kMinQuant]);
    SetRowShown(m_pMaxQuant, false);
    SetRowShown(m_pMinQuant, false);
    SetNumber(m_pBitRate, LoadLe16(enc + kBitRate));
    SetEnabledOf(m_pBitRate, true);
    SetNumber(m_pFrameRateEdit, enc[kFrameRate]);
    SetNumber(m_pMaxKeyFrame, LoadLe16(enc + kMaxKeyFrame));
    FillFrameRates(enc);
}

void CDvsVideoStreamPage::StoreStreamEdits(TDataExchange* dx, uint8_t* enc) {
    ClampEditInt(dx, Named("IDC_EDIT_MAXKEYFRAM").c_str(), 1, kMaxKeyFrameTop);
    ClampEditInt(dx, Named("IDC_EDIT_MAXQUANT").c_str(), 1, kQuantTop);
    ClampEditInt(dx, Named("IDC_EDIT_MINQUANT").c_str(), 1, kQuantTop);
    StoreLe16(enc + kMaxKeyFrame, EditNumber(m_pMaxKeyFrame));
    enc[kMaxQuant] = uint8_t(EditNumber(m_pMaxQuant));
    enc[kMinQuant] = uint8_t(EditNumber(m_pMinQuant));
    if (m_pBitRate) StoreLe16(enc + kBitRate, EditNumber(m_pBitRate));
}

bool CDvsVideoStreamPage::ReadCameraExt(uint8_t chn, std::array<uint8_t, kDvsCameraExtLen>& ext,
                                        std::array<uint8_t, kDvsCameraExtLen>& loaded) {
    if (NvrVersion() <= kCameraExtVersion) return true;
    if (!ChannelParam(chn, DVS_CONFIG_CAMERA_EXT, ext.data(), kDvsCameraExtLen, false)) {
        ext.fill(0);
        return false;
    }
    loaded = ext;
    return true;
}

void CDvsVideoStreamPage::ReadResList(uint8_t chn, int type, TDvsResList* res) {
    std::vector<uint8_t> list(kDvsResListLen, 0);
    if (!ChannelParam(chn, type, list.data(), kDvsResListLen, false)) {
        UikitLogInfo("获取视频分辨率失败 DVS_CONFIG_SECVIDEOENC_HV\n");
        std::fill(list.begin(), list.end(), 0);
    }
    res->Take(list);
    UikitLogInfo("获取分辨率个数 m_vecResolutionArray[i].m_byValidItemCount %d\n", res->count);
}

void CDvsVideoStreamPage::ShowRangeLabel(int low, int high) {
    if (!m_pBitRateRange) return;
    char text[48];
    std::snprintf(text, sizeof text, "(%d-%d)", low, high);
    m_pBitRateRange->SetText(text);
    m_pBitRateRange->SetVisible(true);
    m_nRateLow = low;
    m_nRateHigh = high;
}

bool CDvsVideoStreamPage::ReadBitRateControl(const char* who) {
    if (NvrVersion() <= kExternBase2Version) return true;
    std::vector<uint8_t> base2(kNvrExternBase2Len, 0);
    if (!m_pEnv->systemParam ||
        m_pEnv->systemParam(m_tCtx.insId, kNvrExternBase2, base2.data(), uint32_t(base2.size())) != 0) {
        UikitLogInfo("%s::LoadDefault NVR_CONFIG_EXTERN_BASE2失败\n", who);
        return false;
    }
    SetEnabledOf(m_pBitRateCtrl, base2[kBitRateCtrlAt] == kBitRateCtrlOffered);
    return true;
}

void CDvsVideoStreamPage::FillListEncTypes(const TDvsResList& res, bool mainStream) {
    if (!m_pEncType) return;
    m_pEncType->RemoveAll();
    const uint16_t bits = res.EncBits();
    for (const TDvsEncName& t : kDvsListTypes)
        if (bits & t.tag) AddComboItem(m_pEncType, t.name, t.tag);
    SelectTagFromLast(m_pEncType, LoadLe16(res.selected.data() + 4));
    FillListResolutions(res, uint16_t(SelectedTag(m_pEncType)), mainStream);
}

int CDvsVideoStreamPage::FillListResolutions(const TDvsResList& res, uint16_t bit, bool mainStream) {
    if (!m_pResolution) return -1;
    m_pResolution->RemoveAll();
    const std::vector<TDvsResOffer> offers = res.Offers(bit, mainStream);
    for (const TDvsResOffer& o : offers) AddComboItem(m_pResolution, o.text.c_str(), o.tag);
    const int at = res.ChosenOffer(offers);
    if (at < 0) return at;
    m_pResolution->SelectItem(at, false);
    if (mainStream)
        UikitLogInfo("获取分辨率列表nCurSel = %d  高度= %d 宽度= %d\n", at, LoadLe16(res.selected.data() + 2),
                     LoadLe16(res.selected.data()));
    return at;
}

void CDvsVideoStreamPage::FillFrameRates(const uint8_t* enc) {
    if (!m_pFrameRate) return;
    m_pFrameRate->RemoveAll();
    const int top = enc[kMaxFrameRate] ? enc[kMaxFrameRate] : (DvsPageHasBaseConfig() ? 25 : 30);
    for (int i = 1; i <= top; ++i) AddComboItem(m_pFrameRate, std::to_string(i).c_str(), UINT_PTR(i));
    if (enc[kFrameRate] && !SelectTagFromLast(m_pFrameRate, enc[kFrameRate])) m_pFrameRate->SelectItem(0, false);
}

bool CDvsVideoStreamPage::RateInRange(int rate, const uint8_t* enc, const TBitRateRule& rule) const {
    const int high = int(MaxBitRate(enc));
    if (rule.onvif) return high != 0 ? rate >= MinBitRate(enc) && rate <= high : rate <= rule.ceiling;
    if (NvrVersion() >= kRangeLabelVersion && high != 0) return rate >= kLowestBitRate && rate <= high;
    return rate <= rule.ceiling;
}

bool CDvsVideoStreamPage::CheckBitRate(uint8_t* enc, const uint8_t* loaded, const TBitRateRule& rule) {
    const uint32_t version = NvrVersion();
    const int high = int(MaxBitRate(enc));
    int rate = EditNumber(m_pBitRate);
    char text[256];
    auto refuse = [&](const char* format, int low, int top) {
        std::snprintf(text, sizeof text, format, low, top);
        return Refuse(text, Named("IDC_EDIT_BITRATE").c_str());
    };
    if (rule.onvif) {
        if (!RateInRange(rate, enc, rule))
            return high != 0 ? refuse(LangStr(kRangeText), MinBitRate(enc), high)
                             : refuse(LangStrOf(rule.overText), 0, rule.ceiling);
        if (high == 0 && !Ask(LangStr(kUnknownRangeQuestion), LangStr(kUnknownRangeCaption))) return false;
        SetNumber(m_pBitRate, rate);
        StoreLe16(enc + kBitRate, rate);
        return true;
    }
    if (enc[kMinQuant] > enc[kMaxQuant]) return Refuse(LangStr(kMaxQuantText), Named("IDC_EDIT_MAXQUANT").c_str());
    if (!RateInRange(rate, enc, rule)) {
        if (version < kRangeLabelVersion) return refuse(LangStr(kOldCeilingText), 0, rule.ceiling);
        return high != 0 ? refuse(LangStr(kRangeText), kLowestBitRate, high)
                         : refuse(LangStrOf(rule.overText), 0, rule.ceiling);
    }
    if (version >= kRangeLabelVersion && high == 0 && rate != LoadLe16(loaded + kBitRate) &&
        !Ask(LangStr(kUnknownRangeQuestion), LangStr(kUnknownRangeCaption)))
        return false;
    rate = KeptBitRate(rate);
    SetNumber(m_pBitRate, rate);
    StoreLe16(enc + kBitRate, rate);
    if (!WithinNvrBandwidth(rate, rule.recordedStream ? int(m_bySel) : -1)) {
        std::snprintf(text, sizeof text, LangStr(kBandwidthText), rate);
        return Refuse(text, Named("IDC_EDIT_BITRATE").c_str());
    }
    return true;
}

bool CDvsVideoStreamPage::BitRateLeft(const TNotifyUI& msg) const {
    return m_pBitRate && msg.pSender == m_pBitRate && msg.sType == uinotify::kKillfocus;
}

void CDvsVideoStreamPage::SnapBitRate(const uint8_t* enc, const TBitRateRule& rule) {
    const int rate = EditNumber(m_pBitRate);
    // ONVIF front ends keep any rate of their range; a rate the check refuses stays as typed
    // for its refusal.
    if (!rule.onvif && RateInRange(rate, enc, rule) && KeptBitRate(rate) != rate)
        SetNumber(m_pBitRate, KeptBitRate(rate));
}

bool CDvsVideoStreamPage::Refuse(const char* text, const char* beside) {
    CPaintManagerUI* pm = GetOwner();
    if (auto* option = pm ? dynamic_cast<COptionUI*>(pm->FindControl(m_tNames.option)) : nullptr)
        option->Selected(true);
    ShowError(text, beside);
    if (CControlUI* c = pm ? pm->FindControl(beside) : nullptr) c->SetFocus();
    return false;
}

bool CDvsVideoStreamPage::Ask(const char* text, const char* caption) {
    if (m_pEnv && m_pEnv->ask) return m_pEnv->ask(text, caption);
    CPaintManagerUI* pm = GetOwner();
    return ShowNvrMessageBox(pm ? pm->GetPaintWindow() : nullptr, m_tCtx.insId, text, caption, kYesNoQuestion) == IDYES;
}
