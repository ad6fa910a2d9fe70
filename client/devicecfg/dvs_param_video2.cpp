/*
 * Runs the settings page of a device's second video stream, built on the same base page as the
 * main stream and with the same cycle: load each encoder's block, show the selected one, take
 * changes into the block, then compare, check and write. Picture values are displayed but not
 * taken from the sliders. Where resolutions come from depends on the NVR and device: a list read
 * from the device, the capability bytes in the block, or a fixed table. ResolutionFromCaps decides
 * between the last two for filling, enabling and storing alike.
 */
#include "client/devicecfg/dvs_param_video2.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/devicecfg/dvs_cfg_controls.h"
#include "client/devicecfg/dvs_cfg_kinds.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"

namespace {

using namespace dvsvideo;

// Index in the extended capabilities. A 1 there makes SaveData set the page flag when a frame rate
// crosses 25.
constexpr size_t kRestartCapAt = 1;
// The bit-rate ceiling of the NVR kinds of set A before the device reported its range.
constexpr int kSetACeiling = 8192;
// A rate above the NVR's ceiling for a device that gives no range of its own.
constexpr int kOverCeilingText = 10730;
// The edits' ranges: frames a second (25 with a base configuration), key-frame interval,
// quantiser of devices without a base configuration.
constexpr int kFrameRateTop = 30, kBaseFrameRateTop = 25, kKeyFrameTop = 250, kOldQuantTop = 31;
// Same order as kSliderFields below; both are indexed by the slider's position in m_apSliders.
constexpr const char* kSliderNames[] = {"IDC_SLIDER_BRIGHTNESS_2", "IDC_SLIDER_CONTRAST_2", "IDC_SLIDER_SATURATION_2"};
constexpr size_t kSliderFields[] = {kBrightness, kContrast, kSaturation};
// The encoder types by their number, 6 (MJPEG) at index 3.
constexpr const char* kEncTypeItems[] = {"NONE", "SN4", "MPEG4", "MJPEG", "H263", "H264"};
// Used to fill the box at start, before a device's own resolutions are known. The tag is the
// number stored in the block's resolution byte.
constexpr struct {
    const char* name;
    uint8_t tag;
} kFixedResolutions[] = {{"NONE", 0},  {"AUTO", 1}, {"QCIF", 2}, {"CIF", 3},  {"2CIF", 4},  {"D1", 5},
                         {"QQCIF", 6}, {"VGA", 7},  {"QVGA", 8}, {"720P", 9}, {"1080P", 10}};

}  // namespace

// The controls are bound first, since InitPage fills and hides them through the stored pointers.
CDvsParamVideoEnc2nd::CDvsParamVideoEnc2nd(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips)
    : CDvsVideoStreamPage("aux_video_coding", owner, env, tips, "aux_video_option", {"assistvideo", "_2"}) {
    UpdateData(nullptr, false);
    InitPage();
}

// Binds the controls, and with bSave also stores the edits. label, other and reset merely receive
// pointers that the page does not keep.
bool CDvsParamVideoEnc2nd::UpdateData(CControlUI*, bool bSave) {
    TDataExchange dx;
    if (!StartExchange(&dx, bSave)) return true;
    CLabelUI* label = nullptr;
    CControlUI* other = nullptr;
    CButtonUI* reset = nullptr;
    BindLabel(&dx, "IDC_STATIC_AUXVIDEO", label);
    BindLabel(&dx, "IDC_STATIC_ENCTYPE_2", label);
    BindCombo(&dx, "IDC_COMBO_ENCTYPE_2", m_pEncType);
    BindLabel(&dx, "IDC_STATIC_RESOLUTION_2", label);
    BindCombo(&dx, "IDC_COMBO_RESOLUTION_2", m_pResolution);
    BindLabel(&dx, "IDC_STATIC_FRAMRATE_2", label);
    BindEdit(&dx, "IDC_EDIT_FRAMRATE_2", m_pFrameRateEdit);
    BindCombo(&dx, "IDC_COMBO_FRAMERATE_2", m_pFrameRate);
    BindLabel(&dx, "IDC_STATIC_BITRATE_2", label);
    BindLabel(&dx, "IDC_STATIC_BITRATE_RANGE_2", m_pBitRateRange);
    BindEdit(&dx, "IDC_EDIT_BITRATE_2", m_pBitRate);
    BindLabel(&dx, "IDC_STATIC_MAXKEYFRAM_2", label);
    BindEdit(&dx, "IDC_EDIT_MAXKEYFRAM_2", m_pMaxKeyFrame);
    BindLabel(&dx, "IDC_STATIC_MAXQUANT_2", label);
    BindEdit(&dx, "IDC_EDIT_MAXQUANT_2", m_pMaxQuant);
    BindControl(&dx, "IDC_HOR_MAXQUANT_2", other);
    BindLabel(&dx, "IDC_STATIC_MINQUANT_2", label);
    BindEdit(&dx, "IDC_EDIT_MINQUANT_2", m_pMinQuant);
    BindControl(&dx, "IDC_HOR_MINQUANT_2", other);
    BindLabel(&dx, "IDC_STATIC_BRIGHTNESSCTRL", label);
    const char* sliderLabels[] = {"IDC_STATIC_BRIGHTNESS_2", "IDC_STATIC_CONTRAST_2", "IDC_STATIC_SATURATION_2"};
    for (size_t i = 0; i < m_apSliders.size(); ++i) {
        BindLabel(&dx, sliderLabels[i], label);
        BindSlider(&dx, kSliderNames[i], m_apSliders[i]);
    }
    BindButton(&dx, "IDC_BUTTON_RESET_2", reset);
    BindLabel(&dx, "IDC_STATIC_IMAGEQULITY_2", label);
    BindCombo(&dx, "IDC_COMBO_IMAGEQULITY_2", m_pImageQuality);
    BindLabel(&dx, "IDC_STATIC_BITRATETYPE_2", label);
    BindCombo(&dx, "IDC_COMBO_BITRATE_CONTROL_2", m_pBitRateCtrl);
    if (!bSave) return true;
    TEncoder* e = Sel();
    // Without a selected encoder the edits go to an idle buffer, so the store always has a block
    // to write to.
    uint8_t* enc = e ? e->enc.data() : m_abyIdle.data();
    StoreStreamEdits(&dx, enc);
    return true;
}

// Encoder types are added without tags, so ShowParamsOfSelected has to select them by position.
bool CDvsParamVideoEnc2nd::InitPage() {
    CPaintManagerUI* pm = GetOwner();
    if (m_pEncType) {
        m_pEncType->RemoveAll();
        for (const char* name : kEncTypeItems) AddComboItem(m_pEncType, name);
    }
    if (m_pResolution) {
        m_pResolution->RemoveAll();
        for (const auto& r : kFixedResolutions) AddComboItem(m_pResolution, r.name, r.tag);
    }
    FillStreamLists();
    for (CSliderUI* s : m_apSliders)
        if (s) {
            s->SetMinValue(0);
            s->SetMaxValue(255);
        }
    if (pm) {
        SetRowShown(pm->FindControl("IDC_STATIC_MAXQUANT_2"), false);
        SetRowShown(pm->FindControl("IDC_STATIC_MINQUANT_2"), false);
        SetShown(pm->FindControl("IDC_BUTTON_RESET_2"), false);
    }
    return true;
}

// A device whose record cannot be read counts as not ONVIF.
bool CDvsParamVideoEnc2nd::IsOnvif() const {
    TDvsCfgDevice dev;
    return ReadDevice(&dev) && dev.typeText == kOnvifTypeText;
}

// True where the operator may choose among the resolutions in the capability bytes. ONVIF devices
// qualify only from the NVR version that checks their rates.
bool CDvsParamVideoEnc2nd::ResolutionFromCaps() const {
    return NvrType20Or33() || NvrType46() || NvrTypeSetA() || (IsOnvif() && NvrVersion() >= kOnvifRateCheckVersion);
}

// With a reported top, the range ends there, starting at the device's minimum for ONVIF and at 0
// otherwise. Without one the ceiling applies: on an older NVR with the 8192 ceiling that is 8192 /
// 2 = 4096. An older NVR uses the ceiling even when a top is reported, unless the ONVIF rule
// applies.
void CDvsParamVideoEnc2nd::SetEditRanges() {
    const TEncoder* e = Sel();
    if (!e) return;
    const uint8_t* enc = e->enc.data();
    const uint32_t version = NvrVersion();
    const int high = int(MaxBitRate(enc));
    // Older NVRs of the kinds with the small ceiling carry half of it on a second stream.
    const bool small = NvrBitRateCeiling() == kSetACeiling;
    const bool older = version < kRangeLabelVersion;
    const int ceiling = older ? (small ? kSetACeiling / 2 : kBitRateCeiling) : NvrBitRateCeiling();
    if (IsOnvif() && version >= kOnvifRateCheckVersion && high != 0)
        SetEditRange(m_pBitRate, MinBitRate(enc), high);
    else if (!older && high != 0)
        SetEditRange(m_pBitRate, 0, high);
    else
        SetEditRange(m_pBitRate, 0, ceiling);
    const bool base = DvsPageHasBaseConfig();
    SetEditRange(m_pFrameRateEdit, 0, base ? kBaseFrameRateTop : kFrameRateTop);
    SetEditRange(m_pMaxKeyFrame, 1, kKeyFrameTop);
    if (!base) SetEditRange(m_pMaxQuant, 1, kOldQuantTop);
}

// Stops at the first encoder whose block or camera extension cannot be read. m_bLoaded is set
// before that, so a failed load counts as loaded too.
bool CDvsParamVideoEnc2nd::LoadData(CControlUI*) {
    m_bLoaded = true;
    TDvsCfgDevice dev;
    if (!NvrReady() || !ReadDevice(&dev)) return false;
    const uint32_t version = NvrVersion();
    if (!ReadBitRateControl("CDvsParamVideoEnc2nd")) return false;
    for (size_t i = 0; i < m_vecEncoders.size(); ++i) {
        TEncoder& e = m_vecEncoders[i];
        const uint8_t chn = uint8_t(i);
        if (!ChannelParam(chn, DVS_CONFIG_SECVIDEOENC, e.enc.data(), kDvsVideoEncLen, false)) {
            e.enc.fill(0);
            UikitLogInfo("获取参数失败 DVS_CONFIG_SECVIDEOENC \n");
            return false;
        }
        e.encLoaded = e.enc;
        if (!ReadCameraExt(chn, e.ext, e.extLoaded)) return false;
        if (version > kListModeVersion) {
            ReadResList(chn, DVS_CONFIG_SECVIDEOENC_HV, &e.res);
        }
    }
    // Showing and range setting both use the selected encoder, so the selection is set before
    // them.
    m_bySel = 0;
    ShowParams();
    if (!m_vecOptions.empty() && !m_vecEncoders.empty()) m_vecOptions[0]->Selected(true);
    SetEditRanges();
    return true;
}

void CDvsParamVideoEnc2nd::ShowParamsOfSelected() {
    CPaintManagerUI* pm = GetOwner();
    TEncoder* e = Sel();
    if (!pm || !e) return;
    uint8_t* enc = e->enc.data();
    if (ListMode()) {
        FillListEncTypes(e->res, false);
    } else {
        // Type numbers equal list positions except for 6, which sits at position 3; a stored 5
        // selects H264 directly.
        if (m_pEncType) m_pEncType->SelectItem(enc[kEncType] == 6 ? 3 : enc[kEncType], false);
        // Refills unless the first entry already is the stored resolution. The selection follows
        // the refill, because FillResolutions empties the list.
        if (m_pResolution &&
            (m_pResolution->GetCount() == 0 || m_pResolution->GetItemAt(0)->GetTag() != enc[kResolution]))
            FillResolutions();
        SelectTagFromLast(m_pResolution, enc[kResolution]);
    }
    if (m_pImageQuality) m_pImageQuality->SelectItem(enc[kImageQuality] < 2 ? 0 : enc[kImageQuality] - 1, false);
    const bool onvif = IsOnvif() && NvrVersion() >= kOnvifRateCheckVersion;
    const uint32_t high = MaxBitRate(enc);
    CControlUI* keyLabel = pm->FindControl("IDC_STATIC_MAXKEYFRAM_2");
    if (onvif) {
        SetEnabledOf(m_pEncType, false);
        SetEnabledOf(m_pResolution, true);
        SetShown(keyLabel, false);
        SetShown(m_pMaxKeyFrame, false);
        if (high == 0) {
            SetShown(m_pBitRateRange, false);
        } else {
            ShowRangeLabel(MinBitRate(enc), int(high));
            UikitLogInfo("onvif ibitRate 为 %d ~ %d \n", MinBitRate(enc), int(high));
        }
    } else {
        // Outside ONVIF the type can be changed only if the chosen list entry has a nonzero 16-bit
        // value at byte 6 or byte 8.
        SetEnabledOf(m_pEncType,
                     LoadLe16(e->res.selected.data() + 6) != 0 || LoadLe16(e->res.selected.data() + 8) != 0);
        SetEnabledOf(m_pResolution, ResolutionFromCaps());
        SetShown(keyLabel, true);
        SetShown(m_pMaxKeyFrame, true);
        if (NvrVersion() >= kRangeLabelVersion && high != 0)
            ShowRangeLabel(kLowestBitRate, int(high));
        else
            SetShown(m_pBitRateRange, false);
    }
    ShowStreamNumbers(enc);
    SetEnabledOf(keyLabel, !onvif);
    SetEnabledOf(m_pMaxKeyFrame, !onvif);
    for (size_t i = 0; i < m_apSliders.size(); ++i)
        if (m_apSliders[i]) m_apSliders[i]->SetValue(enc[kSliderFields[i]]);
    CControlUI* ctrlRow = pm->FindControl("bitratecontrol_2");
    // Tests IsOnvif itself and not the local onvif, so the control row stays hidden for ONVIF
    // devices on older NVRs as well.
    const bool withCtrl = NvrVersion() >= kBitRateCtrlVersion && !IsOnvif();
    SetShown(ctrlRow, withCtrl);
    if (withCtrl) SelectTagFromLast(m_pBitRateCtrl, enc[kBitRateType]);
    // Runs the shown numbers through the edits once, so that the bounds are applied to the block
    // before it is copied as the loaded state.
    UpdateData(nullptr, true);
    // The bounds applied to what is shown are no change of the operator's.
    e->encLoaded = e->enc;
}

// Builds the list from the capability block of the current encoder type. On an NVR too old for the
// newer tags, and where capabilities are not used, it returns early and leaves the existing
// entries.
void CDvsParamVideoEnc2nd::FillResolutions() {
    TEncoder* e = Sel();
    if (!m_pResolution || !e) return;
    uint8_t* enc = e->enc.data();
    const bool newTags = NvrVersion() > kDvsResFlagBytesVersion;
    const int type = enc[kEncType];
    // ONVIF front ends have no block of their own for MJPEG.
    const int block = ResolutionFromCaps() && type == 6 ? -1 : ResCapIndex(type);
    if (!ResolutionFromCaps() && !newTags) return;
    // Emptied before the type is judged, so an unknown type leaves an empty list and not the
    // resolutions of another type.
    m_pResolution->RemoveAll();
    if (block < 0) {
        UikitLogInfo("错误的图像格式:%d\n", type);
        return;
    }
    const uint8_t* cap = enc + kResCaps + size_t(block) * kDvsResCapLen;
    for (const TDvsResOffer& r : OfferedResolutions(cap, NvrVersion(), ResCodeBase(e->ext.data()), "1080"))
        AddComboItem(m_pResolution, r.text.c_str(), r.tag);
    if (!ResolutionFromCaps() && m_pResolution->GetCount() > 0) m_pResolution->SelectItem(0, false);
}

// Leaves recordedStream at its default, unlike the main stream's page, which sets it.
CDvsVideoStreamPage::TBitRateRule CDvsParamVideoEnc2nd::BitRateRule() const {
    TBitRateRule rule;
    rule.onvif = IsOnvif() && NvrVersion() >= kOnvifRateCheckVersion;
    // Older NVRs know only the set-A rule; newer ones the ceiling of the main stream.
    rule.ceiling =
        NvrVersion() < kRangeLabelVersion ? (NvrTypeSetA() ? kSetACeiling : kBitRateCeiling) : NvrBitRateCeiling();
    rule.overText = TextNo(kOverCeilingText);
    return rule;
}

// The bit rate is the only value checked; without a selected encoder there is nothing to refuse.
bool CDvsParamVideoEnc2nd::CheckData(CControlUI*) {
    TEncoder* e = Sel();
    return !e || CheckBitRate(e->enc.data(), e->encLoaded.data(), BitRateRule());
}

// Compares the selected encoder with its loaded copy and, on a difference, writes all encoders.
// The value check is skipped when just the list choice changed. If a write fails, the encoders
// before it stay written and no success is shown.
bool CDvsParamVideoEnc2nd::SaveData(CControlUI*) {
    TEncoder* sel = Sel();
    if (!sel) return true;
    // Must come before the comparison, as typed numbers are still in the edits until then.
    UpdateData(nullptr, true);
    UikitLogInfo("SaveDvsParamVideoEnc2nd  check input\n");
    const bool resChanged = ListMode() && sel->res.selected != sel->res.items[0];
    const bool same = sel->enc == sel->encLoaded;
    if (same && !resChanged) {
        UikitLogInfo("no modify \n");
        return true;
    }
    if (!same && !CheckData(nullptr)) return false;
    TDvsCfgDevice dev;
    const bool restartCap = ReadDevice(&dev) && dev.extCap[kRestartCapAt] == 1;
    for (size_t i = 0; i < m_vecEncoders.size(); ++i) {
        TEncoder& e = m_vecEncoders[i];
        const uint8_t chn = uint8_t(i);
        // Sent ahead of the encoder block and only where the choice differs from entry 0, which
        // then takes over the written choice.
        if (ListMode() && e.res.selected != e.res.items[0]) {
            if (!ChannelParam(chn, DVS_CONFIG_SECVIDEOENC_HV, e.res.selected.data(), kDvsResItemLen, true))
                return false;
            e.res.items[0] = e.res.selected;
        }
        // Needs the loaded copy from before this save: a change from 30 to 25 sets the flag, one
        // from 20 to 25 does not.
        if (restartCap && (e.encLoaded[kFrameRate] > 25) != (e.enc[kFrameRate] > 25)) SetPageFlag(true);
        if (!ChannelParam(chn, DVS_CONFIG_SECVIDEOENC, e.enc.data(), kDvsVideoEncLen, true)) return false;
        e.encLoaded = e.enc;
        e.extLoaded = e.ext;
    }
    // The success balloon only once every encoder's stream is in.
    ShowSuccess(LangStr(29112));
    return true;
}

// Messages without a sender, or raised while the page fills its own lists, are left alone. The
// encoder is checked once here, so the branches below can write to its block directly.
bool CDvsParamVideoEnc2nd::Notify(TNotifyUI& msg) {
    if (!msg.pSender || m_bShowing) return false;
    TEncoder* e = Sel();
    if (!e) return false;
    uint8_t* enc = e->enc.data();
    if (BitRateLeft(msg)) {
        SnapBitRate(enc, BitRateRule());
        return true;
    }
    if (msg.sType != uinotify::kCbnItemselect) return false;
    // In list mode the pick selects a list entry, otherwise it goes into the resolution byte. When
    // neither applies nothing is stored; ShowParamsOfSelected keeps the box disabled in that case.
    if (msg.pSender == m_pResolution) {
        if (ListMode())
            e->res.Choose(SelectedTag(m_pResolution));
        else if (ResolutionFromCaps())
            enc[kResolution] = uint8_t(SelectedTag(m_pResolution));
        return true;
    }
    if (msg.pSender == m_pFrameRate) {
        enc[kFrameRate] = uint8_t(SelectedTag(m_pFrameRate));
        return true;
    }
    if (msg.pSender == m_pBitRateCtrl) {
        enc[kBitRateType] = uint8_t(SelectedTag(m_pBitRateCtrl));
        return true;
    }
    if (msg.pSender == m_pEncType) {
        if (ListMode()) {
            // The type goes into bytes 4 and 5 of the chosen entry. The resolutions are then
            // listed anew for it under m_bShowing, so that filling the box is not taken for a
            // pick.
            StoreLe16(e->res.selected.data() + 4, int(SelectedTag(m_pEncType)));
            m_bShowing = true;
            FillListResolutions(e->res, uint16_t(SelectedTag(m_pEncType)), false);
            m_bShowing = false;
        }
        return true;
    }
    return false;
}
