/*
 * Edits the picture areas that each camera masks, one camera at a time. LoadData reads the blocks
 * and ShowRecord turns the shown one into the check box, the area mode and the editor's marks.
 * CheckData goes the other way, writing the controls back into the block, and it runs both before
 * saving and before another camera is shown. SaveData therefore finds the edits of cameras left
 * earlier already in their blocks and sends only the changed ones.
 */
#include "client/devicecfg/dvs_param_shade.h"

#include "client/devicecfg/dvs_cfg_controls.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"

namespace {

// The mask block is the editor's own list: a count, then x, y, width, height (16-bit) of
// each of 16 rectangles.
constexpr size_t kAreaNum = 0, kAreas = 1;
// The limit itself is allowed: 24 marked cells pass, 25 are refused.
constexpr int kCellLimit = 24;
constexpr int kTooManyAreas = 11422, kNoArea = 11420, kTooManyCells = 11421;
constexpr const char* kOption = "imagemasking";
constexpr size_t kShadeCapAt = 0;

}  // namespace

CDvsParamImageShade::CDvsParamImageShade(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips)
    : CDvsAreaPage("image_masking", owner, env, tips, "Image_mask_V", "image_mask_option", kOption,
                   DVS_CONFIG_IMAGESHADE, kDvsShadeLen) {
    UpdateData(nullptr, true);
}

bool CDvsParamImageShade::UpdateData(CControlUI*, bool bSave) {
    TDataExchange dx;
    if (!StartExchange(&dx, bSave)) return true;
    BindCheckButton(&dx, "IDC_IMAGESHADE_ENABLE_IMGMASK", m_pEnable);
    BindRadioButton(&dx, "IDC_RADIO_AREA_FULL_IMGMASK", m_pFull);
    BindRadioButton(&dx, "IDC_RADIO_AREA_EDIT_IMGMASK", m_pMarked);
    return true;
}

uint8_t CDvsParamImageShade::DvsPageShadeCapability() const {
    TDvsCfgDevice dev;
    // Without a ready recorder or a device record the capability counts as 0.
    if (!NvrReady() || !ReadDevice(&dev)) return 0;
    return dev.extCap[kShadeCapAt];
}

bool CDvsParamImageShade::LoadData(CControlUI*) {
    if (m_pFull) m_pFull->SetEnabled(false);
    if (!NvrReady() || !LoadBlocks()) return false;
    m_nShown = 0;
    ShowHost(m_tBlocks.Count() > 0);
    // Raised around selections the page makes itself, to tell them from the user's.
    m_bShowing = true;
    if (!m_vecTabs.empty()) m_vecTabs[0]->Selected(true);
    m_bShowing = false;
    ShowRecord();
    return true;
}

void CDvsParamImageShade::ShowRecord() {
    uint8_t* rec = Shown();
    if (!rec) return;
    bEnable = rec[kAreaNum] != 0;
    int mode = 1;
    // A single rectangle over the whole picture is shown as full mode; two or more areas, or one
    // smaller area, count as marked.
    if (rec[kAreaNum] == 1 && CoversPicture(rec + kAreas)) {
        mode = 0;
        SetWhole(rec + kAreas);
    }
    if (m_pEnable) m_pEnable->SetCheck(bEnable != 0);
    m_bShowing = true;
    if (CRaidoButtonUI* radio = mode == 0 ? m_pFull : m_pMarked) radio->Selected(true);
    m_bShowing = false;
    nAreaMode = mode;
    // Reads the check box and the radio buttons, so it has to follow their setting above.
    UpdateEnableStates();
    m_pEditor->SetAreas(rec, kDvsShadeLen, DvsPageShadeCapability());
}

void CDvsParamImageShade::UpdateEnableStates() {
    const bool on = m_pEnable && m_pEnable->GetCheck();
    if (m_pFull) m_pFull->SetEnabled(false);
    if (m_pMarked) m_pMarked->SetEnabled(on);
    SetMarking(on && !FullSelected());
}

// Writes the controls into the shown block while checking them, so the block may already be
// altered when this returns false; callers must stop then.
bool CDvsParamImageShade::CheckData(CControlUI*) {
    uint8_t* rec = Shown();
    if (!rec) return true;
    if (!bEnable) {
        // A count of 0 is what switches masking off; the rectangles after it are left alone.
        rec[kAreaNum] = 0;
        bAreasValid = 1;
        return true;
    }
    uint8_t taken = 0;
    bAreasValid = m_pEditor->GetAreas(rec, kDvsShadeLen, &taken);
    if (!bAreasValid) {
        Refuse(kOption, LangStr(kTooManyAreas));
        return false;
    }
    // Full mode replaces whatever the editor delivered with one rectangle, which also satisfies
    // the test for an empty list below.
    if (nAreaMode == 0) {
        rec[kAreaNum] = 1;
        SetWhole(rec + kAreas);
    }
    if (rec[kAreaNum] == 0) {
        Refuse(kOption, LangStr(kNoArea));
        return false;
    }
    if (m_pEditor->GetMarkedCellCount() > kCellLimit) {
        Refuse(kOption, LangStr(kTooManyCells));
        return false;
    }
    return true;
}

bool CDvsParamImageShade::SaveData(CControlUI*) {
    if (!CheckData(nullptr)) return false;
    for (size_t i = 0; i < m_tBlocks.Count(); ++i) {
        if (!m_tBlocks.Changed(i)) continue;
        if (!ChannelParam(uint8_t(i), DVS_CONFIG_IMAGESHADE, m_tBlocks.Edited(i), kDvsShadeLen, true)) {
            UikitLogError("保存图像遮蔽参数失败 page = %d\n", int(i));
            return false;
        }
        ShowSuccess(LangStr(29112));
        // Kept only once the channel has been sent. If channels 0, 2 and 5 changed and 2 fails, 0
        // has been kept while 2 and 5 have not.
        m_tBlocks.Keep(i);
    }
    return true;
}

void CDvsParamImageShade::OnCameraSelected() {
    const size_t next = SelectedChannel();
    // Also ends the call if putting the old tab back, as below, leads here again.
    if (next == m_nShown) return;
    // The camera left behind keeps its check box and marks; marks it cannot take keep it
    // shown, with the reason, until they are mended.
    if (!CheckData(nullptr)) {
        m_bShowing = true;
        if (m_nShown < m_vecTabs.size()) m_vecTabs[m_nShown]->Selected(true);
        m_bShowing = false;
        return;
    }
    // Moved only after CheckData, which must still work on the camera being left.
    m_nShown = next;
    ShowRecord();
}
