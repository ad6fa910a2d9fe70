// The main video page's reset of the picture settings.
#include <cstring>
#include <string>

#include "client/devicecfg/dvs_cfg_kinds.h"
#include "client/devicecfg/dvs_param_base.h"
#include "client/devicecfg/dvs_param_video.h"
#include "client/uikit/uikit_host.h"

using namespace dvsvideo;

namespace {

// The text of the device's base settings, and the mark in it of the NVR's own front-end units,
// which restore no picture defaults of their own.
constexpr size_t kBaseTextAt = 46, kBaseTextLen = 65;
constexpr const char* kNvrUnitMark = "NVR";
// The models whose defaults differ, by the start of their type text.
constexpr const char* kResetDefaultPrefix = "VX-IPC-R";

struct TImageDefaults {
    int brightness, contrast, saturation, sharpness;
};
constexpr TImageDefaults kDefaults = {128, 140, 192, 2}, kPrefixDefaults = {101, 85, 96, 1},
                         kOffsetDefaults = {5, 0, 8, 2};
// Sharpness of the devices that widen it to 255.
constexpr int kWideSharpness = 128, kWideSharpTop = 255;
constexpr int kSmoothDefault = 3, kSmoothDefault35 = 20;
constexpr uint32_t kSmoothVersion = 7683;
// The sharpness slider, last of the page's five.
constexpr size_t kSharpSlider = 4;

}  // namespace

void CDvsParamVideoEnc::ResetImage() {
    TEncoder* e = Sel();
    if (!e || !NvrReady() || !m_pEnv->getConfig) return;
    uint8_t base[kDvsBaseLen] = {};
    TDvsPageContext at = m_tCtx;
    at.chnId = m_bySel;
    uint8_t addr[kDvsChnAddrLen];
    BuildDvsChnAddr(at, DVS_CONFIG_BASE, addr);
    if (m_pEnv->getConfig(at.insId, addr, DVS_CONFIG_BASE, base, kDvsBaseLen) != 0) return;
    const std::string text(reinterpret_cast<const char*>(base + kBaseTextAt),
                           strnlen(reinterpret_cast<const char*>(base + kBaseTextAt), kBaseTextLen));
    if (text.find(kNvrUnitMark) == std::string::npos) {
        // The device restores its own defaults and reports the change.
        if (ChannelParam(m_bySel, DVS_CONFIG_IMAGE_RESET, nullptr, 0, true)) m_bResetPending = true;
        return;
    }
    // A unit of the NVR's own with new firmware restores its defaults too, but reports nothing.
    if (m_pEnv->focusFirmwareNew && m_pEnv->focusFirmwareNew()) {
        ChannelParam(m_bySel, DVS_CONFIG_IMAGE_RESET, nullptr, 0, true);
        return;
    }
    TDvsCfgDevice dev;
    const bool read = ReadDevice(&dev);
    TImageDefaults d = kDefaults;
    if (m_nSharpMax == kWideSharpTop) d.sharpness = kWideSharpness;
    if (read && dev.typeText.rfind(kResetDefaultPrefix, 0) == 0) d = kPrefixDefaults;
    if (DeviceKind() == Kind::OffsetImage)
        d = {kOffsetDefaults.brightness, d.contrast, kOffsetDefaults.saturation, kOffsetDefaults.sharpness};
    uint8_t* enc = e->enc.data();
    enc[kBrightness] = uint8_t(d.brightness);
    enc[kContrast] = uint8_t(d.contrast);
    enc[kSaturation] = uint8_t(d.saturation);
    CSliderUI* sharp = m_apSliders[kSharpSlider];
    if (sharp && sharp->IsVisible()) enc[kSharpness] = uint8_t(d.sharpness);
    if ((NvrVersion() >= kSmoothVersion && !NvrTypeBelow3()) || NvrType20Or33())
        e->smooth[0] = uint8_t(NvrType35() ? kSmoothDefault35 : kSmoothDefault);
    ShowSliderValues();
    ApplyImageThrottled();
}

void CDvsParamVideoEnc::OnResetReported() {
    m_bResetPending = false;
    TEncoder* e = Sel();
    if (!e || !ChannelParam(m_bySel, DVS_CONFIG_VIDEOENC, e->enc.data(), kDvsVideoEncLen, false)) return;
    ShowSliderValues();
    ApplyImageThrottled();
}
