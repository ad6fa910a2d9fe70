// The PTZ panel's image adjustment: brightness, contrast, saturation and sharpness of the
// focus camera, read from its video-encoder parameter block, scaled per kind of camera onto
// the sliders, written back at most every 200 ms, and restored to factory values.
#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

#include "client/liveview/ptz_cam_addr.h"
#include "client/liveview/ptz_panel.h"
#include "compat/uitk/progress.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "compat/uitk/notify_types.h"

namespace {

constexpr uint8_t kImageBlock = 8, kSmoothBlock = 28, kRestoreImage = 31;
// Byte offsets into the 70-byte image block. The byte at kSharpFlags holds no level: its bits 1
// and 2 choose the sharpness scale in ShowImageParams.
constexpr int kBright = 13, kContrast = 14, kSat = 15, kSharpFlags = 57, kSharp = 58;
constexpr uint32_t kSaveSpacingMs = 200;
constexpr uint16_t kSmoothVersion = 7683;

// One set of model lists shared by all panels and built on first use. SetImageModels replaces it
// as a whole, and a type found in no list is treated as an ordinary camera.
TPtzImageModels& Models() {
    static TPtzImageModels models;
    return models;
}

bool In(const std::vector<std::string>& list, const std::string& t) {
    for (const std::string& m : list)
        if (m == t) return true;
    return false;
}

// The order is fixed: 0 brightness, 1 contrast, 2 saturation, 3 sharpness. ImageValue,
// HandleImageNotify and the range calls in ShowImageParams all rely on the same index, and kLabels
// must stay parallel.
const char* const kSliders[] = {"monitor_ptz_slider_brightness", "monitor_ptz_slider_Contrast",
                                "monitor_ptz_slider_Saturation", "monitor_ptz_slider_Sharpness"};
const char* const kLabels[] = {"monitor_ptz_label_brightness", "monitor_ptz_label_Contrast",
                               "monitor_ptz_label_Saturation", "monitor_ptz_label_Sharpness"};

}  // namespace

void CMonitorPtz::SetImageModels(TPtzImageModels models) { Models() = std::move(models); }
bool CMonitorPtz::IsOlderImageModel(const std::string& type) { return In(Models().older, type); }

// Ties an index to its byte, slider, label and scale. The scale is a pointer to the member, so a
// ratio changed by ShowImageParams applies from the next call; contrast has none and runs 1:1.
CMonitorPtz::TImageValue CMonitorPtz::ImageValue(int which) {
    switch (which) {
        case 0: return {kBright, kSliders[0], kLabels[0], &m_fBrightRatio};
        case 1: return {kContrast, kSliders[1], kLabels[1], nullptr};
        case 2: return {kSat, kSliders[2], kLabels[2], &m_fSatRatio};
        default: return {kSharp, kSliders[3], kLabels[3], &m_fSharpRatio};
    }
}

// With fromSlider the value is a slider position, otherwise a camera level; the other one is
// computed, truncating. At minimum 1 and ratio 254/3, level 3 goes to 2 * 84.67 + 1, position 170,
// and position 200 comes back as 199 / 84.67 + 1, level 3. The slider's minimum and the ratio must
// therefore be set before this is called.
void CMonitorPtz::SetImageValue(const TImageValue& v, int value, bool fromSlider) {
    auto* slider = static_cast<CSliderUI*>(Ctl(v.slider));
    if (!slider) return;
    const float ratio = v.ratio ? *v.ratio : 1.0f;
    const int smin = slider->GetMinValue();
    const int level = fromSlider ? (int)((value - smin) / ratio + smin) : value;
    const int pos = fromSlider ? value : (int)((level - smin) * ratio + smin);
    // The block stores the camera's level, not the slider position, since WriteImageParams sends
    // these bytes as they are.
    m_abyImage[v.byte] = (uint8_t)level;
    // A slider already in place is left alone, so a value that came from the slider is not set on
    // it again.
    if (slider->GetValue() != pos) slider->SetValue(pos);
    char text[16];
    snprintf(text, sizeof text, "%d", level);
    Ctl(v.label)->SetText(text);
}

void CMonitorPtz::SetBrightness(int v, bool s) { SetImageValue(ImageValue(0), v, s); }
void CMonitorPtz::SetContrast(int v, bool s) { SetImageValue(ImageValue(1), v, s); }
void CMonitorPtz::SetSaturation(int v, bool s) { SetImageValue(ImageValue(2), v, s); }
void CMonitorPtz::SetSharpness(int v, bool s) { SetImageValue(ImageValue(3), v, s); }

void CMonitorPtz::EnableImageSliders(bool on) {
    if (!m_bBound) return;
    for (const char* n : kSliders) Ctl(n)->SetEnabled(on);
}

// The waiting save is dropped first; otherwise its timer would send the zeros stored here to the
// camera.
void CMonitorPtz::ClearImageValues() {
    if (!m_bBound) return;
    DropPendingSave();
    for (int i = 0; i < 4; i++) SetImageValue(ImageValue(i), 0, false);
}

namespace {

// The image block and, where the NVR keeps one, the smoothness block of camera `f`; false
// without the image block. Runs on any thread: it touches only the reads and the buffers.
bool ReadImageBlocks(const IMonitorPtzOwner::TNvrReads& reads, const TPtzFocus& f, bool smoothToo, uint8_t (&image)[70],
                     uint8_t (&smooth)[8], bool* smoothRead) {
    if (!reads.param || !reads.param(f, kImageBlock, image, sizeof image, true)) return false;
    *smoothRead = smoothToo && reads.param(f, kSmoothBlock, smooth, sizeof smooth, false);
    // Smoothness is optional: a failed read is logged and reported through smoothRead, while the
    // image block still counts as a success.
    if (smoothToo && !*smoothRead) NcLogError("CMonitorPtz: getting the smoothness failed\n");
    return true;
}

bool SameCamera(const TPtzFocus& a, const TPtzFocus& b) {
    return a.wIns == b.wIns && a.byDev == b.byDev && a.byChn == b.byChn;
}

// Whether the NVR of camera `f` keeps a smoothness block.
bool KeepsSmoothness(IMonitorPtzOwner* owner, IPtzEnv* env, const TPtzFocus& f) {
    uint16_t version = 0;
    return env->GetNvrVersion(f.wIns, &version) && version >= kSmoothVersion && owner->NvrTypeCode(f.wIns) >= 3;
}

}  // namespace

// Reads on the calling thread, straight into the panel's own buffers, and returns false when the
// panel is unbound, no camera has the focus or the image block can't be read. AskImageParams falls
// back to it.
bool CMonitorPtz::LoadImageParams() {
    if (!m_bBound) return false;
    DropPendingSave();  // a change of the camera shown before is not written to this one
    TPtzFocus f;
    IPtzEnv* env = m_pOwner->PtzEnv();
    if (!env || !env->GetFocusPanePlayInfo(&f)) return false;
    bool smoothRead = false;
    if (!ReadImageBlocks(m_pOwner->NvrReads(), f, KeepsSmoothness(m_pOwner, env, f), m_abyImage, m_abySmooth,
                         &smoothRead))
        return false;
    return ShowImageParams(f);
}

void CMonitorPtz::AskImageParams() {
    if (!m_bBound) return;
    TPtzFocus f;
    IPtzEnv* env = m_pOwner->PtzEnv();
    if (!env || !env->GetFocusPanePlayInfo(&f)) return;
    const bool smoothToo = KeepsSmoothness(m_pOwner, env, f);
    // The window may close while the NVR has yet to answer: the reads reach nothing of it, and
    // the answer, dropped with the asker, is the only part that reaches the panel.
    const bool asked = AskAway(f.wIns, [this, reads = m_pOwner->NvrReads(), f, smoothToo]() -> CNvrAsker::Answer {
        struct TBlocks {
            uint8_t image[70] = {};
            uint8_t smooth[8] = {};
            bool smoothRead = false;
        };
        // Shared ownership keeps the blocks alive after the reading function has returned, until
        // the answer that copies them into the panel is gone.
        auto blocks = std::make_shared<TBlocks>();
        if (!ReadImageBlocks(reads, f, smoothToo, blocks->image, blocks->smooth, &blocks->smoothRead)) return {};
        // On the window thread, while the asker (and so the panel) lives.
        return [this, f, blocks] {
            TPtzFocus now;
            IPtzEnv* env = m_pOwner->PtzEnv();
            // The focus may have moved to another camera during the read. Its values must not be
            // overwritten by this late answer, so the focus is asked for again and compared.
            if (!m_bBound || !env || !env->GetFocusPanePlayInfo(&now) || !SameCamera(now, f)) return;
            memcpy(m_abyImage, blocks->image, sizeof m_abyImage);
            if (blocks->smoothRead) memcpy(m_abySmooth, blocks->smooth, sizeof m_abySmooth);
            ShowImageParams(f);
        };
    });
    if (!asked) LoadImageParams();  // no hand-over window: read here
}

// Shows the bytes already in m_abyImage for camera f. Each branch (older models, ONVIF, all
// others) first sets ranges and ratios and then the values, because SetImageValue computes
// positions from both. It returns false when the NVR version can't be had, leaving the values
// unshown.
bool CMonitorPtz::ShowImageParams(const TPtzFocus& f) {
    uint16_t version = 0;
    IPtzEnv* env = m_pOwner->PtzEnv();
    if (!env) return false;
    auto* sharp = static_cast<CSliderUI*>(Ctl(kSliders[3]));
    // With either flag bit the camera takes levels 1 to 255 directly. Without them it knows four
    // levels, which are spread over the same slider about 84.7 positions apart.
    if (m_abyImage[kSharpFlags] & 6) {
        m_nSharpMin = 1, m_nSharpMax = 255, m_fSharpRatio = 1.0f;
    } else {
        m_nSharpMin = 1, m_nSharpMax = 4, m_fSharpRatio = 254.0f / 3.0f;
    }
    sharp->SetMinValue(1);
    sharp->SetMaxValue(255);
    if (!env->GetNvrVersion(f.wIns, &version)) return false;
    const std::string type = env->DeviceTypeText(f.wIns, f.byDev);
    EnableImageSliders(!In(Models().noAdjust, type));
    auto range = [this](int which, int lo, int hi) {
        auto* s = static_cast<CSliderUI*>(Ctl(kSliders[which]));
        s->SetMinValue(lo);
        s->SetMaxValue(hi);
    };
    // A stored level of 0 lies below the lowest sharpness level and is shown as 1.
    const int sharpLevel = m_abyImage[kSharp] ? m_abyImage[kSharp] : 1;
    // A level outside the camera's range is still shown, but the slider is disabled: with the
    // range 1 to 4, a stored 128 can't be adjusted.
    auto showSharp = [&] {
        SetSharpness(sharpLevel, false);
        sharp->SetEnabled(sharpLevel >= m_nSharpMin && sharpLevel <= m_nSharpMax);
    };
    if (In(Models().older, type)) {
        // These ratios spread short scales over 0 to 255: brightness has 12 steps (12 * 21.25 =
        // 255), saturation 8 and sharpness 2. Brightness level 5 thus stands at position 106.
        m_fSharpRatio = 127.5f, m_fBrightRatio = 21.25f, m_fSatRatio = 31.875f;
        range(0, 0, 255), range(2, 0, 255), range(3, 0, 255);
        Ctl(kSliders[1])->SetEnabled(false);
        Ctl(kLabels[1])->SetEnabled(false);
        SetContrast(m_abyImage[kContrast], false);
        // Bit 7 of brightness and saturation marks a valid value.
        for (int b : {kBright, kSat}) {
            // For example, 0x85 becomes level 5. A byte without the bit is logged and then shown
            // unchanged.
            if (m_abyImage[b] & 0x80)
                m_abyImage[b] &= 0x7F;
            else
                NcLogError(b == kBright ? "ERROR of m_tVideoEncParams.m_byBrightness = %d \n"
                                        : "ERROR of m_tVideoEncParams.m_bySaturation = %d \n",
                           m_abyImage[b]);
        }
        SetBrightness(m_abyImage[kBright], false);
        SetSaturation(m_abyImage[kSat], false);
        SetSharpness(sharpLevel, false);
        sharp->SetEnabled(sharpLevel >= m_nSharpMin && sharpLevel <= m_nSharpMax);
    } else if (type == "ONVIF") {
        uint8_t info[888] = {};
        m_pOwner->GetDvsInfo(f.wIns, f.byDev, info);
        // The camera's own maxima become the slider ranges. Saturation's byte comes before
        // contrast's here, unlike the slider order.
        range(0, 0, info[139]), range(1, 0, info[141]), range(2, 0, info[140]);
        m_fBrightRatio = m_fSatRatio = 1.0f;
        Ctl(kSliders[1])->SetEnabled(true);
        Ctl(kLabels[1])->SetEnabled(true);
        m_nSharpMin = 1, m_nSharpMax = info[142];
        // A maximum of 1 or less gives no scale: the slider shows the level 1:1, disabled.
        m_fSharpRatio = m_nSharpMax > 1 ? 254.0f / (float)(m_nSharpMax - 1) : 1.0f;
        // A maximum of 100 gives the ratio 254/99, so level 50 stands at position 126.
        range(3, 1, 255);
        SetBrightness(m_abyImage[kBright], false);
        SetContrast(m_abyImage[kContrast], false);
        SetSaturation(m_abyImage[kSat], false);
        SetSharpness(sharpLevel, false);
        // A capability bit that is missing disables its slider. This has to follow the calls above
        // that enable contrast; if info is still all zeros, all four sliders end up disabled.
        const uint8_t caps = info[137];
        if (!(caps & 2)) Ctl(kSliders[0])->SetEnabled(false);
        if (!(caps & 4)) Ctl(kSliders[2])->SetEnabled(false);
        if (!(caps & 8)) Ctl(kSliders[1])->SetEnabled(false);
        if (!(caps & 16) || m_nSharpMax <= 1) sharp->SetEnabled(false);
    } else {
        range(0, 0, 255), range(1, 0, 255), range(2, 0, 255);
        m_fBrightRatio = m_fSatRatio = 1.0f;
        Ctl(kSliders[1])->SetEnabled(true);
        Ctl(kLabels[1])->SetEnabled(true);
        SetBrightness(m_abyImage[kBright], false);
        SetContrast(m_abyImage[kContrast], false);
        SetSaturation(m_abyImage[kSat], false);
        showSharp();
    }
    return true;
}

// Called for every finished slider change. The first change, or one after a long enough pause, is
// written at once; one that comes too soon is left to the timer, which ends in OnPendingSave.
void CMonitorPtz::SaveImageParams() {
    const uint32_t now = GetTickCount();
    // Before the first save m_dwLastSave holds no time of a write, so the spacing can't be
    // measured yet.
    if (!m_bSaved) {
        m_bSaved = true;
        m_dwLastSave = now;
        WriteImageParams();
        return;
    }
    // The unsigned difference stays right when the tick count wraps to zero. At 50 ms after the
    // last write the timer is set to 151 ms, just past the spacing.
    if (now - m_dwLastSave <= kSaveSpacingMs) {
        // Written once the spacing has passed: the camera ends with the value the slider shows.
        if (!m_bSavePending) SetTimer(PTZ_TIMER_IMAGE_SAVE, (int)(kSaveSpacingMs + 1 - (now - m_dwLastSave)));
        // Further changes during the wait start no second timer. They alter m_abyImage, and the
        // one delayed write sends its newest bytes.
        m_bSavePending = true;
        return;
    }
    NcLogInfo("Direct Save cfg - Elapse = %d\n", (int)(now - m_dwLastSave));
    DropPendingSave();
    m_dwLastSave = now;
    WriteImageParams();
}

void CMonitorPtz::DropPendingSave() {
    if (m_bSavePending) KillTimer(PTZ_TIMER_IMAGE_SAVE);
    m_bSavePending = false;
}

void CMonitorPtz::OnPendingSave() {
    // The flag is copied because DropPendingSave clears it.
    const bool pending = m_bSavePending;
    DropPendingSave();
    // DropPendingSave leaves the timer running when nothing was pending; this call stops it in
    // that case too.
    KillTimer(PTZ_TIMER_IMAGE_SAVE);
    if (!pending) return;
    m_dwLastSave = GetTickCount();
    WriteImageParams();
}

// Writes to whichever camera has the focus now, not to the one the values were read from, which is
// why LoadImageParams drops a waiting save. The result is true once the image block is written and
// the smoothness block is either written or not applicable.
bool CMonitorPtz::WriteImageParams() {
    TPtzFocus f;
    uint16_t version = 0;
    IPtzEnv* env = m_pOwner->PtzEnv();
    if (!env || !env->GetFocusPanePlayInfo(&f)) return false;
    if (!m_pOwner->SetDvsParam(f, kImageBlock, m_abyImage, sizeof m_abyImage)) {
        NcLogError("CMonitorPtz: writing the image parameters failed\n");
        return false;
    }
    Sleep(10);
    if (env->DeviceTypeText(f.wIns, f.byDev) == "ONVIF") return true;
    if (!env->GetNvrVersion(f.wIns, &version) || version < kSmoothVersion) return true;
    if (!m_pOwner->SetDvsParam(f, kSmoothBlock, m_abySmooth, sizeof m_abySmooth)) {
        NcLogError("CMonitorPtz: writing the smoothness failed\n");
        return false;
    }
    return true;
}

// info must hold at least 119 bytes: 73 are copied from offset 46, and the zeroed last byte of
// text ends the string. The part after the last dot is compared as text, so "100811" and "101201"
// pass, while "100810" or a text without a dot fails.
bool CMonitorPtz::HasRestoreFirmware(const uint8_t* info) {
    char text[74] = {};
    memcpy(text, info + 46, sizeof text - 1);
    const char* dot = strrchr(text, '.');
    return dot && strcmp(dot + 1, "100811") >= 0;
}

// Restores in one of two ways: the camera is asked to reset itself, or, for a DIROD device whose
// version or firmware is too low, fixed values are put on the sliders and saved like a user's
// change.
void CMonitorPtz::RestoreImageDefaults() {
    TPtzFocus f;
    uint16_t version = 0;
    IPtzEnv* env = m_pOwner->PtzEnv();
    if (!env || !env->GetFocusPanePlayInfo(&f) || f.wIns < 1 || f.wIns > 128 || !env->GetNvrVersion(f.wIns, &version))
        return;
    const TNcCamAddr cam = PtzCamAddr(f.byDev, 0);
    uint8_t info[119] = {};
    if (m_pOwner->GetDvsConfiguration(f.wIns, cam, 0, info, sizeof info) != 0) return;
    char text[74] = {};
    memcpy(text, info + 46, sizeof text - 1);
    const bool dirod = strstr(text, "DIROD") != nullptr;
    // A refused restore request writes no factory values either.
    if (!dirod || (version >= 12813 && HasRestoreFirmware(info))) {
        // The flag marks an accepted request whose new values are still to be read;
        // ReloadAfterRestore clears it.
        if (m_pOwner->SetDvsParam(f, kRestoreImage, nullptr, 0)) m_bRestorePending = true;
        return;
    }
    const std::string type = env->DeviceTypeText(f.wIns, f.byDev);
    // Sharpness follows the scale last set by ShowImageParams: 128 when levels reach 255,
    // otherwise 2.
    int bright = 128, contrast = 140, sat = 192, sharp = m_nSharpMax == 255 ? 128 : 2;
    if (In(Models().ownDefaults, type)) bright = 101, contrast = 85, sat = 96, sharp = 1;
    // Comes last so that it wins for a model in both lists. Its numbers are levels on the short
    // scales, such as 5 of 12 for brightness.
    if (In(Models().older, type)) bright = 5, sat = 8, sharp = 2, contrast = 140;
    const int code = m_pOwner->NvrTypeCode(f.wIns);
    if ((version >= kSmoothVersion && code >= 3) || code == 20 || code == 33) m_abySmooth[0] = code == 35 ? 20 : 3;
    // These are camera levels, hence false. The four calls fill m_abyImage first, so that one save
    // carries them all.
    SetSharpness(sharp, false);
    SetSaturation(sat, false);
    SetContrast(contrast, false);
    SetBrightness(bright, false);
    SaveImageParams();
}

void CMonitorPtz::ReloadAfterRestore() {
    m_bRestorePending = false;
    TPtzFocus f;
    uint16_t version = 0;
    IPtzEnv* env = m_pOwner->PtzEnv();
    if (!env || !env->GetFocusPanePlayInfo(&f)) return;
    memset(m_abyImage, 0, sizeof m_abyImage);
    if (!m_pOwner->GetDvsParam(f, kImageBlock, m_abyImage, sizeof m_abyImage, true)) return;
    ApplyImageParams(m_abyImage);
    if (env->GetNvrVersion(f.wIns, &version) && version >= kSmoothVersion && m_pOwner->NvrTypeCode(f.wIns) >= 3 &&
        !m_pOwner->GetDvsParam(f, kSmoothBlock, m_abySmooth, sizeof m_abySmooth, false))
        NcLogError("CMonitorPtz: getting the smoothness failed\n");
}

// Shows a block with the ranges and ratios that ShowImageParams last set; it computes none itself.
// The caller may pass m_abyImage itself, as ReloadAfterRestore does, and the copy is then skipped.
void CMonitorPtz::ApplyImageParams(const uint8_t* block) {
    if (!m_bBound || !block) return;
    if (block != m_abyImage) memcpy(m_abyImage, block, sizeof m_abyImage);
    SetSharpness(m_abyImage[kSharp] ? m_abyImage[kSharp] : 1, false);
    SetBrightness(m_abyImage[kBright], false);
    // A disabled contrast slider keeps its position and label, though the block already holds the
    // new byte.
    if (Ctl(kSliders[1])->IsEnabled()) SetContrast(m_abyImage[kContrast], false);
    SetSaturation(m_abyImage[kSat], false);
}

// Returns true when the message was a change of one of the four sliders. A finished change is
// stored and saved, while a drag in progress updates the label alone and leaves both the block and
// the camera untouched.
bool CMonitorPtz::HandleImageNotify(TNotifyUI& msg) {
    const CDuiString name = msg.pSender->GetName();
    for (int i = 0; i < 4; i++) {
        if (strcasecmp(name.GetData(), kSliders[i]) != 0) continue;
        auto* slider = static_cast<CSliderUI*>(msg.pSender);
        const TImageValue v = ImageValue(i);
        if (strcasecmp(msg.sType.GetData(), uinotify::kSnValuechanged) == 0) {
            SetImageValue(v, slider->GetValue(), true);
            SaveImageParams();
            return true;
        }
        if (strcasecmp(msg.sType.GetData(), uinotify::kSnValuechanging) == 0) {
            const float ratio = v.ratio ? *v.ratio : 1.0f;
            const int smin = slider->GetMinValue();
            char text[16];
            // The same conversion as in SetImageValue, so the number seen while dragging is the
            // level that will be stored on release.
            snprintf(text, sizeof text, "%d", (int)((slider->GetValue() - smin) / ratio + smin));
            Ctl(v.label)->SetText(text);
            return true;
        }
    }
    return false;
}
