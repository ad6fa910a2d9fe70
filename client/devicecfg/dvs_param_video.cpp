/*
 * Runs the settings page of a device's main video stream, holding for each encoder the parameter
 * block read from the device next to a copy of it as last loaded or saved. LoadData fills these
 * blocks and ShowParamsOfSelected puts the selected encoder's block into the controls, adapted to
 * one of three device kinds. Operator changes arrive through Notify or, for the edits, through
 * UpdateData with bSave, and land in the block first. Slider moves go to the device at once but
 * spaced by a timer, while the other values wait for SaveData, which compares, checks and writes.
 * The controls must be bound by UpdateData before anything else on the page runs.
 */
#include "client/devicecfg/dvs_param_video.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/devicecfg/dvs_cfg_controls.h"
#include "client/devicecfg/dvs_cfg_kinds.h"
#include "client/devicecfg/dvs_video_res.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

using namespace dvsvideo;

// The extended capabilities: frame rates across 25 restart the device (byte 1); the
// adjustable ONVIF settings (byte 12) and their tops (bytes 14 to 17).
constexpr size_t kRestartCapAt = 1, kOnvifAdjustAt = 12, kOnvifBrightTop = 14, kOnvifSatTop = 15,
                 kOnvifContrastTop = 16, kOnvifSharpTop = 17;
constexpr uint32_t kSmoothVersion = 7683;  // from: the smoothness block
// A rate above the NVR's ceiling for a device that gives no range of its own.
constexpr int kOverCeilingText = 10729;
// The edits' ranges: frames a second (25 with a base configuration), key-frame interval and
// quantiser.
constexpr int kFrameRateMax = 30, kBaseFrameRateMax = 25, kKeyFrameMax = 250, kQuantMax = 31;

// The sliders: brightness, contrast, saturation, smoothness, sharpness.
enum : size_t { kSlBright, kSlContrast, kSlSat, kSlSmooth, kSlSharp, kSliderCount };
// Control names of one picture slider: its caption, the slider itself and the label that shows its
// number.
struct TSliderRow {
    const char* label;
    const char* slider;
    const char* value;
};
// Indexed by the slider enum above, so rows and enumerators must keep the same order.
constexpr TSliderRow kSliders[kSliderCount] = {
    {"IDC_STATIC_BRIGHTNESS", "IDC_SLIDER_BRIGHTNESS", "IDC_STATIC_BRIGHTNESS2"},
    {"IDC_STATIC_CONTRAST", "IDC_SLIDER_CONTRAST", "IDC_STATIC_CONTRAST2"},
    {"IDC_STATIC_SATURATION", "IDC_SLIDER_SATURATION", "IDC_STATIC_SATURATION2"},
    {"IDC_STATIC_SMOOTH", "IDC_SLIDER_SMOOTH", "IDC_STATIC_SMOOTH2"},
    {"IDC_STATIC_SHARPNESS", "IDC_SLIDER_SHARPNESS", "IDC_STATIC_SHARPNESS2"},
};
// Offset of each slider's byte in the encoder block. Smoothness lives in a block of its own, so
// its 0 is only a placeholder and the code branches on kSlSmooth before using this table.
constexpr size_t kSliderField[kSliderCount] = {kBrightness, kContrast, kSaturation, 0, kSharpness};

}  // namespace

// Binding comes before InitPage because InitPage works on the control pointers that UpdateData
// stores.
CDvsParamVideoEnc::CDvsParamVideoEnc(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips)
    : CDvsVideoStreamPage("main_video_encoding", owner, env, tips, "main_video_option", {"mainvideo", ""}) {
    UpdateData(nullptr, false);
    InitPage();
}

// The timer belongs to the window, not to the page, so a pending one is stopped here; otherwise it
// would still fire after the page is gone.
CDvsParamVideoEnc::~CDvsParamVideoEnc() {
    CPaintManagerUI* pm = GetOwner();
    if (m_bTimerPending && pm && pm->GetPaintWindow()) ::KillTimer(pm->GetPaintWindow(), kDvsImageApplyTimer);
}

// With bSave false this only binds the controls; with true it goes on to store the edits in the
// selected encoder's block. Captions that the page does not need later all share the throwaway
// pointer label.
bool CDvsParamVideoEnc::UpdateData(CControlUI*, bool bSave) {
    TDataExchange dx;
    if (!StartExchange(&dx, bSave)) return true;
    CLabelUI* label = nullptr;
    BindLabel(&dx, "IDC_STATIC_ENCTYPE", label);
    BindCombo(&dx, "IDC_COMBO_ENCTYPE", m_pEncType);
    BindLabel(&dx, "IDC_STATIC_RESOLUTION", label);
    BindCombo(&dx, "IDC_COMBO_RESOLUTION", m_pResolution);
    BindLabel(&dx, "IDC_STATIC_FRAMRATE", label);
    BindCombo(&dx, "IDC_COMBO_FRAMERATE", m_pFrameRate);
    BindLabel(&dx, "IDC_STATIC_BITRATE", label);
    BindLabel(&dx, "IDC_STATIC_BITRATE_RANGE", m_pBitRateRange);
    BindEdit(&dx, "IDC_EDIT_BITRATE", m_pBitRate);
    BindLabel(&dx, "IDC_STATIC_MAXKEYFRAM", label);
    BindEdit(&dx, "IDC_EDIT_MAXKEYFRAM", m_pMaxKeyFrame);
    BindLabel(&dx, "IDC_STATIC_BITRATETYPE", label);
    BindCombo(&dx, "IDC_COMBO_BITRATE_CONTROL", m_pBitRateCtrl);
    BindLabel(&dx, "IDC_STATIC_MAXQUANT", label);
    BindEdit(&dx, "IDC_EDIT_MAXQUANT", m_pMaxQuant);
    BindLabel(&dx, "IDC_STATIC_MINQUANT", label);
    BindEdit(&dx, "IDC_EDIT_MINQUANT", m_pMinQuant);
    for (size_t i = 0; i < kSliderCount; ++i) {
        BindLabel(&dx, kSliders[i].label, m_apLabels[i]);
        BindSlider(&dx, kSliders[i].slider, m_apSliders[i]);
        BindLabel(&dx, kSliders[i].value, m_apValues[i]);
    }
    BindButton(&dx, "IDC_BUTTON_RESET", m_pReset);
    BindLabel(&dx, "IDC_STATIC_IMAGEQULITY", label);
    BindCombo(&dx, "IDC_COMBO_IMAGEQULITY", m_pImageQuality);
    BindLabel(&dx, "IDC_STATIC_QUANT", label);
    BindEdit(&dx, "IDC_EDIT_QUANT", m_pQuant);
    BindEdit(&dx, "IDC_EDIT_FRAMRATE", m_pFrameRateEdit);
    BindLabel(&dx, "IDC_STATIC_PIC_CONTROL", label);
    if (!bSave) return true;
    uint8_t* enc = Enc();
    // The clamp precedes the read so that the number fits the single byte it is stored in.
    ClampEditInt(&dx, "IDC_EDIT_QUANT", 0, 31);
    enc[kQuant] = uint8_t(EditNumber(m_pQuant));
    StoreStreamEdits(&dx, enc);
    return true;
}

// Sets the slider ranges that hold before a device is known. The Show functions for the device
// kinds later narrow or widen them, and the sharpness bounds come from members for that reason.
bool CDvsParamVideoEnc::InitPage() {
    SetShown(GetOwner() ? GetOwner()->FindControl("IDC_STATIC_IMAGEQULITY") : nullptr, false);
    SetShown(m_pImageQuality, false);
    FillStreamLists();
    for (size_t i : {kSlBright, kSlContrast, kSlSat})
        if (m_apSliders[i]) {
            m_apSliders[i]->SetMinValue(0);
            m_apSliders[i]->SetMaxValue(255);
        }
    if (m_apSliders[kSlSmooth]) {
        m_apSliders[kSlSmooth]->SetMinValue(3);
        m_apSliders[kSlSmooth]->SetMaxValue(20);
    }
    if (m_apSliders[kSlSharp]) {
        m_apSliders[kSlSharp]->SetMinValue(m_nSharpMin);
        m_apSliders[kSlSharp]->SetMaxValue(m_nSharpMax);
    }
    SetEnabledOf(m_apLabels[kSlSmooth], false);
    SetEnabledOf(m_apSliders[kSlSmooth], false);
    SetRowShown(m_pMaxQuant, false);
    SetRowShown(m_pMinQuant, false);
    SetShown(m_pReset, false);
    return true;
}

// The device record is read anew at each call. An unreadable record counts as Regular, so callers
// always get a usable kind.
CDvsParamVideoEnc::Kind CDvsParamVideoEnc::DeviceKind() const {
    TDvsCfgDevice dev;
    if (!ReadDevice(&dev)) return Kind::Regular;
    if (dev.typeText == kOnvifTypeText) return Kind::Onvif;
    return IsDvsOffsetImage(dev.typeText) ? Kind::OffsetImage : Kind::Regular;
}

// Gives 0 when no encoder is selected, which callers treat the same as a device that reports no
// range. The dvsvideo:: prefix is needed because this member hides the free function of the same
// name.
uint32_t CDvsParamVideoEnc::MaxBitRate() const {
    return m_bySel < m_vecEncoders.size() ? dvsvideo::MaxBitRate(m_vecEncoders[m_bySel].enc.data()) : 0;
}

int CDvsParamVideoEnc::MinBitRate() const {
    return m_bySel < m_vecEncoders.size() ? dvsvideo::MinBitRate(m_vecEncoders[m_bySel].enc.data()) : 0;
}

// The NVR kinds with a lower ceiling are not told apart by this client's NVR record.
int CDvsParamVideoEnc::BitRateCeiling() const { return NvrBitRateCeiling(); }

// The ONVIF rule applies only from the NVR version that checks it; an ONVIF device on an older NVR
// is checked like a regular one.
CDvsVideoStreamPage::TBitRateRule CDvsParamVideoEnc::BitRateRule() const {
    TBitRateRule rule;
    rule.onvif = DeviceKind() == Kind::Onvif && NvrVersion() >= kOnvifRateCheckVersion;
    rule.ceiling = BitRateCeiling();
    rule.overText = TextNo(kOverCeilingText);
    rule.recordedStream = true;
    return rule;
}

bool CDvsParamVideoEnc::HasSmoothness() const { return NvrVersion() >= kSmoothVersion && !NvrTypeBelow3(); }

// Reads every encoder of the device, then shows the first. The page counts as loaded even when a
// read fails. A failed encoder block or camera extension ends the load, whereas failed smoothness
// is only logged and continues with zeros.
bool CDvsParamVideoEnc::LoadData(CControlUI*) {
    m_bLoaded = true;
    if (!NvrReady()) return false;
    TDvsCfgDevice dev;
    if (!ReadDevice(&dev)) return false;
    const uint32_t version = NvrVersion();
    if (!ReadBitRateControl("CDvsParamVideoEnc")) return false;
    for (size_t i = 0; i < m_vecEncoders.size(); ++i) {
        TEncoder& e = m_vecEncoders[i];
        const uint8_t chn = uint8_t(i);
        if (!ChannelParam(chn, DVS_CONFIG_VIDEOENC, e.enc.data(), kDvsVideoEncLen, false)) {
            e.enc.fill(0);
            UikitLogInfo("获取视频编码参数失败!  i = %d\n", int(i));
            return false;
        }
        // The copy is what SaveData later compares against to find out whether anything changed.
        e.encLoaded = e.enc;
        if (!ReadCameraExt(chn, e.ext, e.extLoaded)) return false;
        if (HasSmoothness()) {
            if (!ChannelParam(chn, DVS_CONFIG_SMOOTH, e.smooth.data(), kDvsSmoothLen, false)) {
                e.smooth.fill(0);
                UikitLogInfo("获取平滑度参数失败！  \n");
            }
            e.smoothLoaded = e.smooth;
        }
        if (version > kListModeVersion) {
            ReadResList(chn, DVS_CONFIG_VIDEOENC_HV, &e.res);
            e.resLoaded = e.res;
        }
    }
    // The selection is set first because ShowParams and SetEditRanges both take their values from
    // the selected encoder.
    m_bySel = 0;
    ShowParams();
    if (!m_vecOptions.empty() && !m_vecEncoders.empty()) m_vecOptions[0]->Selected(true);
    SetEditRanges();
    return true;
}

// Picks the bit-rate range by what is known. With a reported top of 6000, an ONVIF device on a new
// enough NVR gets its own minimum to 6000, and another device on an NVR that shows ranges gets 0
// to 6000. With a top of 0, or an older NVR, the range is 0 to the NVR's ceiling.
void CDvsParamVideoEnc::SetEditRanges() {
    const auto range = SetEditRange;
    const uint32_t version = NvrVersion();
    const int high = int(MaxBitRate());
    if (DeviceKind() == Kind::Onvif && version >= kOnvifRateCheckVersion && high != 0)
        range(m_pBitRate, MinBitRate(), high);
    else if (version >= kRangeLabelVersion && high != 0)
        range(m_pBitRate, 0, high);
    else
        range(m_pBitRate, 0, BitRateCeiling());
    const bool base = DvsPageHasBaseConfig();
    range(m_pFrameRateEdit, 0, base ? kBaseFrameRateMax : kFrameRateMax);
    range(m_pMaxKeyFrame, 1, kKeyFrameMax);
    if (!base) range(m_pQuant, 1, kQuantMax);
}

// Brings back the rows that the ONVIF view hides and the full 255 tops that the other views lower,
// then derives the sharpness bounds.
void CDvsParamVideoEnc::ShowRegular(const TDvsCfgDevice&) {
    CPaintManagerUI* pm = GetOwner();
    SetShown(pm->FindControl("IDC_STATIC_PIC_CONTROL"), true);
    SetShown(pm->FindControl("IDC_STATIC_MAXKEYFRAM"), true);
    SetShown(m_pMaxKeyFrame, true);
    for (size_t i : {kSlBright, kSlContrast, kSlSat, kSlSharp}) SetRowShown(m_apSliders[i], true);
    SetShown(pm->FindControl("hor_smooth"), false);
    SetShown(m_pReset, false);
    const uint32_t high = MaxBitRate();
    if (NvrVersion() < kRangeLabelVersion || high == 0)
        SetShown(m_pBitRateRange, false);
    else
        ShowRangeLabel(kLowestBitRate, int(high));
    for (size_t i : {kSlBright, kSlContrast, kSlSat})
        if (m_apSliders[i]) m_apSliders[i]->SetMaxValue(255);
    // 720P or 1080P offered by H264 widens the sharpness.
    const uint8_t h264Bits = Enc()[kResCaps + 4 * kDvsResCapLen + 6];
    m_nSharpMin = 1;
    m_nSharpMax = (h264Bits & 0x06) ? 255 : 4;
}

// Takes the slider tops and the adjustable settings from the device's extended capabilities. It
// must run after the general enabling in ShowParamsOfSelected, since it switches single sliders
// off again.
void CDvsParamVideoEnc::ShowOnvif(const TDvsCfgDevice& dev) {
    CPaintManagerUI* pm = GetOwner();
    SetShown(pm->FindControl("IDC_STATIC_MAXKEYFRAM"), false);
    SetShown(m_pMaxKeyFrame, false);
    SetShown(pm->FindControl("hor_smooth"), false);
    SetShown(m_pReset, false);
    // Ordered like the slider enum, with contrast before saturation, although the capability bytes
    // hold saturation first. The loop below indexes this array by slider number.
    const uint8_t tops[] = {dev.extCap[kOnvifBrightTop], dev.extCap[kOnvifContrastTop], dev.extCap[kOnvifSatTop]};
    for (size_t i : {kSlBright, kSlContrast, kSlSat})
        if (m_apSliders[i]) {
            m_apSliders[i]->SetMinValue(0);
            m_apSliders[i]->SetMaxValue(tops[i]);
        }
    m_nSharpMin = 1;
    m_nSharpMax = dev.extCap[kOnvifSharpTop];
    const uint32_t high = MaxBitRate();
    if (high == 0) {
        SetShown(m_pBitRateRange, false);
    } else {
        ShowRangeLabel(MinBitRate(), int(high));
        UikitLogInfo("onvif ibitRate 为 %d ~ %d \n", MinBitRate(), int(high));
    }
    // One bit per setting: bit 1 brightness, 2 saturation, 3 contrast, 4 sharpness. A value of
    // 0x06 therefore enables brightness and saturation and leaves contrast and sharpness off.
    const uint8_t adjust = dev.extCap[kOnvifAdjustAt];
    SetEnabledOf(m_apSliders[kSlBright], adjust >> 1 & 1);
    SetEnabledOf(m_apSliders[kSlSat], adjust >> 2 & 1);
    SetEnabledOf(m_apSliders[kSlContrast], adjust >> 3 & 1);
    SetEnabledOf(m_apSliders[kSlSharp], adjust >> 4 & 1);
}

// These models report brightness and saturation with 128 added, while the sliders run from 0 to 12
// and 0 to 8. The offset is taken off in the block itself: 133 becomes 5. A value under 128 is
// logged and kept, which also happens when the same encoder is shown again, as its offset is
// already gone.
void CDvsParamVideoEnc::ShowOffsetImage() {
    uint8_t* enc = Enc();
    SetShown(m_pBitRateRange, false);
    // These models alone are reset to their picture defaults.
    SetShown(m_pReset, true);
    m_nSharpMin = 0;
    m_nSharpMax = 2;
    const struct {
        size_t slider, field;
        int top;
        const char* error;
    } rows[] = {{kSlBright, kBrightness, 12, "ERROR of m_tVideoEncParams.m_byBrightness = %d \n"},
                {kSlSat, kSaturation, 8, "ERROR of m_tVideoEncParams.m_bySaturation = %d \n"}};
    for (const auto& r : rows) {
        if (m_apSliders[r.slider]) {
            m_apSliders[r.slider]->SetMinValue(0);
            m_apSliders[r.slider]->SetMaxValue(r.top);
        }
        if (enc[r.field] >= 128)
            enc[r.field] = uint8_t(enc[r.field] - 128);
        else
            UikitLogInfo(r.error, enc[r.field]);
    }
    SetEnabledOf(m_apSliders[kSlContrast], false);
    SetEnabledOf(m_apSliders[kSlSharp], true);
}

// Shows the selected encoder in a fixed order: general enabling, the view of the device kind,
// slider bounds, lists, then values. The bounds have to stand before ShowSliderValues so that the
// values are set within the new range.
void CDvsParamVideoEnc::ShowParamsOfSelected() {
    CPaintManagerUI* pm = GetOwner();
    TEncoder* e = Sel();
    TDvsCfgDevice dev;
    if (!pm || !e || !ReadDevice(&dev)) return;
    const bool smoothOnly = IsDvsSmoothOnly(dev.typeText);
    for (size_t i = 0; i < kSliderCount; ++i) {
        // On a smooth-only device just the smoothness row is on; on all others every row starts
        // enabled and the kind's view refines that.
        const bool on = (i == kSlSmooth) == smoothOnly || !smoothOnly;
        for (CControlUI* c : {(CControlUI*)m_apLabels[i], (CControlUI*)m_apSliders[i], (CControlUI*)m_apValues[i]})
            SetEnabledOf(c, on);
    }
    const Kind kind = DeviceKind();
    if (kind == Kind::Onvif)
        ShowOnvif(dev);
    else if (kind == Kind::OffsetImage)
        ShowOffsetImage();
    else
        ShowRegular(dev);
    if (m_apSliders[kSlSharp]) {
        m_apSliders[kSlSharp]->SetMinValue(m_nSharpMin);
        m_apSliders[kSlSharp]->SetMaxValue(m_nSharpMax);
    }
    // Some NVR kinds keep no smoothness of their cameras: the slider shows 0 and stays off.
    SetEnabledOf(m_apSliders[kSlSmooth], HasSmoothness() && !NvrType20Or33());
    // Taken after the view of the device kind, so that removing the 128 offset does not count as
    // an operator's change.
    e->encLoaded = e->enc;
    e->smoothLoaded = e->smooth;
    if (ListMode())
        FillListEncTypes(e->res, true);
    else
        FillEncTypes();
    uint8_t* enc = e->enc.data();
    // Stored qualities count from 1 and list items from 0: a stored 2 selects item 1, and both 0
    // and 1 select item 0.
    if (m_pImageQuality) m_pImageQuality->SelectItem(enc[kImageQuality] < 2 ? 0 : enc[kImageQuality] - 1, false);
    ShowStreamNumbers(enc);
    SetNumber(m_pQuant, enc[kQuant]);
    // The quantiser can be edited only with bit-rate type 0. Notify applies the same test when the
    // operator changes the type.
    SetEnabledOf(m_pQuant, enc[kBitRateType] == 0);
    const bool base = DvsPageHasBaseConfig();
    SetShown(pm->FindControl("IDC_STATIC_QUANT"), base);
    SetShown(m_pQuant, base);
    ShowSliderValues();
    CControlUI* ctrlRow = pm->FindControl("bitratecontrol");
    // Newer NVRs select the control mode by its tag. Otherwise the row appears only without a base
    // configuration, and the stored type serves as a list index, falling back to item 0 when it is
    // past the end.
    if (NvrVersion() >= kBitRateCtrlVersion && kind != Kind::Onvif) {
        SetShown(ctrlRow, true);
        SelectTagFromLast(m_pBitRateCtrl, enc[kBitRateType]);
    } else {
        SetShown(ctrlRow, !base);
        if (!base && m_pBitRateCtrl)
            m_pBitRateCtrl->SelectItem(enc[kBitRateType] < m_pBitRateCtrl->GetCount() ? enc[kBitRateType] : 0, false);
    }
    // Passes the numbers just shown back through the edits, so that their bounds are applied to
    // the block as well.
    UpdateData(nullptr, true);
    // What the page shows is what it holds: the bounds applied are no change of the operator's.
    e->encLoaded = e->enc;
}

// Corrects values for display only; the stored bytes stay as they are. Smoothness below 3 shows as
// 0 and a sharpness of 0 shows as 1, so a stored smoothness of 2 reads 0 while 3 reads 3.
void CDvsParamVideoEnc::ShowSliderValues() {
    const uint8_t* enc = Enc();
    const TEncoder* e = Sel();
    for (size_t i = 0; i < kSliderCount; ++i) {
        int v = i == kSlSmooth ? (e && !NvrType20Or33() ? e->smooth[0] : 0) : enc[kSliderField[i]];
        if (i == kSlSmooth && v < 3) v = 0;
        if (i == kSlSharp && v == 0) v = 1;
        if (m_apSliders[i]) m_apSliders[i]->SetValue(v);
        SetNumber(m_apValues[i], v);
    }
}

// Offers just the types whose support byte in the block is nonzero. The resolutions depend on the
// type, so they are filled only once the stored type was found in the list.
void CDvsParamVideoEnc::FillEncTypes() {
    if (!m_pEncType) return;
    m_pEncType->RemoveAll();
    const uint8_t* enc = Enc();
    for (size_t i = 0; i < std::size(kDvsSupportTypes); ++i)
        if (enc[kEncSupport + i]) AddComboItem(m_pEncType, kDvsSupportTypes[i].name, kDvsSupportTypes[i].tag);
    if (SelectTagFromLast(m_pEncType, enc[kEncType])) OnEncTypeChanged();
}

// Runs both when the list is filled and when the operator picks a type. A type without a
// capability block returns before anything is stored, leaving the old type and its resolutions in
// place.
void CDvsParamVideoEnc::OnEncTypeChanged() {
    if (!m_pEncType || !m_pResolution || m_pEncType->GetCurSel() < 0) return;
    uint8_t* enc = Enc();
    const int type = int(SelectedTag(m_pEncType));
    const int block = ResCapIndex(type);
    if (block < 0) return;
    enc[kEncType] = uint8_t(type);
    const TEncoder* e = Sel();
    const int codeBase = e ? ResCodeBase(e->ext.data()) : 0;
    m_pResolution->RemoveAll();
    for (const TDvsResOffer& r :
         OfferedResolutions(enc + kResCaps + size_t(block) * kDvsResCapLen, NvrVersion(), codeBase))
        AddComboItem(m_pResolution, r.text.c_str(), r.tag);
    UikitLogInfo("m_tVideoEncParams.m_byResolution =  [%d]  \n", enc[kResolution]);
    // Tries to keep the stored resolution under the new type. The resolution byte is not changed
    // here, only when the operator picks an entry.
    SelectTagFromLast(m_pResolution, enc[kResolution]);
}

void CDvsParamVideoEnc::OnResolutionChanged() {
    if (!m_pResolution || m_pResolution->GetCurSel() < 0) return;
    Enc()[kResolution] = uint8_t(SelectedTag(m_pResolution));
    UikitLogInfo("m_tVideoEncParams.m_byResolution = %d \n", Enc()[kResolution]);
}

// In list mode a resolution is an entry of the device's list, not a byte of the block. A tag that
// the list does not hold is logged and nothing more.
void CDvsParamVideoEnc::SelectListResolution() {
    TEncoder* e = Sel();
    if (!e || !m_pResolution || m_pResolution->GetCurSel() < 0) return;
    const size_t tag = SelectedTag(m_pResolution);
    if (!e->res.Choose(tag))
        UikitLogInfo("选择的分辨率  数据部存在  byTag = %d  byCount = %d \n", int(tag), e->res.count);
}

// Stores the value before sending, because a send that is held back later reads the block, not the
// slider.
void CDvsParamVideoEnc::OnSlider(size_t row) {
    TEncoder* e = Sel();
    if (!e || !m_apSliders[row]) return;
    const int v = m_apSliders[row]->GetValue();
    if (row == kSlSmooth)
        e->smooth[0] = uint8_t(v);
    else
        e->enc[kSliderField[row]] = uint8_t(v);
    SetNumber(m_apValues[row], v);
    ApplyImageThrottled();
}

// Unsigned subtraction keeps the interval right when the tick count wraps around. m_bApplied
// covers the time before the first apply, when the stored tick of 0 would mean nothing.
bool CDvsParamVideoEnc::ApplyHeldBack() const {
    return m_bApplied && ::GetTickCount() - m_dwLastApply < kDvsImageApplyMs;
}

// Keeps 4000 ms between applies without losing the last value. After an apply at 0 s, a move at 1
// s starts the timer, a move at 3 s just updates the block, and the timer at 5 s sends the values
// of the second move.
void CDvsParamVideoEnc::ApplyImageThrottled() {
    TEncoder* e = Sel();
    if (!e) return;
    // A pending timer sends the latest values when it fires.
    if (!m_bTimerPending) {
        if (ApplyHeldBack()) {
            CPaintManagerUI* pm = GetOwner();
            if (pm && pm->GetPaintWindow()) {
                m_bTimerPending = true;
                ::SetTimer(pm->GetPaintWindow(), kDvsImageApplyTimer, kDvsImageApplyMs, nullptr);
            }
        } else {
            ApplyImageParams(m_bySel, e->enc.data(), e->smooth.data());
        }
    }
    // The PTZ panel shows the values while its focus pane plays this device.
    if (m_pEnv && m_pEnv->focusImage) m_pEnv->focusImage(Context().insId, Context().dvsId, e->enc.data());
}

// SetTimer repeats until killed, so the timer is stopped first. The flag has to be cleared before
// ApplyImageThrottled, which sends nothing while a timer is pending.
void CDvsParamVideoEnc::OnApplyTimer() {
    CPaintManagerUI* pm = GetOwner();
    if (pm && pm->GetPaintWindow()) ::KillTimer(pm->GetPaintWindow(), kDvsImageApplyTimer);
    m_bTimerPending = false;
    ApplyImageThrottled();
}

// Sends the whole encoder block, not just the picture bytes, then the smoothness where the NVR
// keeps it. SaveData uses it for the same reason.
bool CDvsParamVideoEnc::ApplyImageParams(uint8_t chn, uint8_t* enc, const uint8_t* smooth) {
    // The sliders show the selected encoder alone, so their values may be copied into that
    // encoder's block only.
    if (DeviceKind() == Kind::OffsetImage && chn == m_bySel) {
        if (m_apSliders[kSlBright]) enc[kBrightness] = uint8_t(m_apSliders[kSlBright]->GetValue());
        if (m_apSliders[kSlSat]) enc[kSaturation] = uint8_t(m_apSliders[kSlSat]->GetValue());
    }
    UikitLogInfo("Adjustimage In\n");
    if (!ChannelParam(chn, DVS_CONFIG_VIDEOENC, enc, kDvsVideoEncLen, true)) {
        UikitLogInfo("图像调节失败1383\n");
        return false;
    }
    ::Sleep(10);
    if (DeviceKind() != Kind::Onvif && HasSmoothness() &&
        !ChannelParam(chn, DVS_CONFIG_SMOOTH, const_cast<uint8_t*>(smooth), kDvsSmoothLen, true)) {
        UikitLogInfo("图像调节失败\n");
        return false;
    }
    // Set only after both writes succeeded, so a failed apply does not hold back the next one.
    m_dwLastApply = ::GetTickCount();
    m_bApplied = true;
    return true;
}

// Checks the selected encoder. Under the ONVIF rule the bit rate is all that is checked; other
// devices without a base configuration also need a quantiser from 1 to 31.
bool CDvsParamVideoEnc::CheckData(CControlUI*) {
    TEncoder* e = Sel();
    if (!e) return true;
    uint8_t* enc = e->enc.data();
    const TBitRateRule rule = BitRateRule();
    if (!CheckBitRate(enc, e->encLoaded.data(), rule)) return false;
    if (rule.onvif) return true;
    if (!DvsPageHasBaseConfig() && (enc[kQuant] < 1 || enc[kQuant] > 31)) {
        char text[256];
        std::snprintf(text, sizeof text, LangStr(10736), 1, 31);
        return Refuse(text, "IDC_EDIT_QUANT");
    }
    return true;
}

// Writes all encoders once the selected one differs from its loaded copy. A failure stops the
// loop: encoders already written keep their updated copies, and no success is shown. As each write
// is also an apply, a further save within 4000 ms is refused.
bool CDvsParamVideoEnc::SaveData(CControlUI*) {
    TEncoder* sel = Sel();
    if (!sel) return true;
    // The device takes no save right after a picture apply: the operator is told to wait.
    if (ApplyHeldBack() || m_bTimerPending) {
        ShowError(LangStr(56580));
        return false;
    }
    // The edits reach the block only here, so this has to come before the comparison.
    UpdateData(nullptr, true);
    const bool resChanged = NvrVersion() >= kDvsOldRecordVersion && sel->res.selected != sel->res.items[0];
    const bool same = sel->enc == sel->encLoaded && sel->ext == sel->extLoaded && sel->smooth == sel->smoothLoaded;
    if (same && !resChanged) {
        UikitLogInfo("no modify \n");
        return true;
    }
    if (!same && !CheckData(nullptr)) {
        UikitLogInfo("CDvsParamVideoEnc 检查参数失败~~ \n");
        return false;
    }
    UikitLogInfo("in save  2\n");
    TDvsCfgDevice dev;
    const bool restartCap = ReadDevice(&dev) && dev.extCap[kRestartCapAt] == 1;
    for (size_t i = 0; i < m_vecEncoders.size(); ++i) {
        TEncoder& e = m_vecEncoders[i];
        const uint8_t chn = uint8_t(i);
        if (NvrVersion() > kListModeVersion) {
            if (!ChannelParam(chn, DVS_CONFIG_VIDEOENC_HV, e.res.selected.data(), kDvsResItemLen, true)) return false;
            // Entry 0 stands for the choice in force; without this update the next save would see
            // the same change again.
            e.res.items[0] = e.res.selected;
        }
        // Compares with the loaded copy, so it must run before that copy is renewed. Going from 25
        // to 30 sets the flag, going from 26 to 30 does not.
        if (restartCap && (e.encLoaded[kFrameRate] > 25) != (e.enc[kFrameRate] > 25)) SetPageFlag(true);
        UikitLogInfo("Adjust In \n");
        if (!ApplyImageParams(chn, e.enc.data(), e.smooth.data())) return false;
        UikitLogInfo("Adjust Out \n");
        e.encLoaded = e.enc;
        e.smoothLoaded = e.smooth;
        e.extLoaded = e.ext;
        e.resLoaded = e.res;
    }
    // The success balloon only once every encoder's blocks are in.
    ShowSuccess(LangStr(29112));
    return true;
}

// Returns true for messages it has handled. Past the sender check a control that was not bound
// cannot match, as its pointer is null. While m_bShowing is set, changes come from the page
// filling its own controls and are ignored.
bool CDvsParamVideoEnc::Notify(TNotifyUI& msg) {
    // A window message the dialog hands on: the device's change report after a reset, not
    // claimed.
    if (!msg.pSender && msg.dwTimestamp == WM_NCLIB_DEV_INF_CHA_NTY && m_bResetPending) OnResetReported();
    if (!msg.pSender || m_bShowing) return false;
    if (msg.pSender == m_pReset && msg.sType == uinotify::kBnClick) {
        ResetImage();
        return true;
    }
    if (BitRateLeft(msg)) {
        SnapBitRate(Enc(), BitRateRule());
        return true;
    }
    if (msg.sType == uinotify::kSnValuechanged)
        for (size_t i = 0; i < kSliderCount; ++i)
            if (msg.pSender == m_apSliders[i]) {
                OnSlider(i);
                return true;
            }
    if (msg.sType == uinotify::kCbnItemselect) {
        if (msg.pSender == m_pEncType) {
            if (ListMode()) {
                // Bytes 4 and 5 of a list entry hold the encoder type in little-endian order. It
                // is stored before the resolutions of that type are listed.
                if (TEncoder* e = Sel()) StoreLe16(e->res.selected.data() + 4, int(SelectedTag(m_pEncType)));
                m_bShowing = true;
                if (TEncoder* e = Sel()) FillListResolutions(e->res, uint16_t(SelectedTag(m_pEncType)), true);
                m_bShowing = false;
            } else {
                // Refilling the resolution list can raise selection messages of its own; the flag
                // keeps them from being taken for the operator's.
                m_bShowing = true;
                OnEncTypeChanged();
                m_bShowing = false;
            }
            return true;
        }
        if (msg.pSender == m_pResolution) {
            if (ListMode())
                SelectListResolution();
            else
                OnResolutionChanged();
            return true;
        }
        if (msg.pSender == m_pFrameRate) {
            Enc()[kFrameRate] = uint8_t(SelectedTag(m_pFrameRate));
            return true;
        }
        if (msg.pSender == m_pBitRateCtrl) {
            Enc()[kBitRateType] = uint8_t(SelectedTag(m_pBitRateCtrl));
            SetEnabledOf(m_pQuant, Enc()[kBitRateType] == 0);
            return true;
        }
    }
    return false;
}
