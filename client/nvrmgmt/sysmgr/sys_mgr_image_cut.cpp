// The image page: cut lines exchanged with four edits and corrected to steps of 4 when an
// edit loses the focus, the sharpness with the slider, its label and the default button.
#include "base/byte_order.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_image_cut.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <utility>

#include "client/uikit/client_notify.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

const uint32_t kSharpnessVersion = 10241;  // older NVRs have no sharpness
// CorrectEdge brings a cut to 0, 4, 8 and so on up to 32; the limit is itself a multiple of the
// step.
const uint32_t kMaxCut = 32;
const uint32_t kCutStep = 4;
const int kSharpMin = 1;
const int kSharpMax = 255;
const uint32_t kSharpDefault = 128;

bool IsType(const TNotifyUI& msg, const char* type) { return strcasecmp(msg.sType.GetData(), type) == 0; }

bool SentBy(const TNotifyUI& msg, const char* name) { return msg.pSender && msg.pSender->GetName() == name; }

}  // namespace

// Ties each edit to its member of the cut-line record. The order must follow EEdge, as the same
// index also picks the value in m_adwValue and the control in m_apEdit.
const CNcSysMgrImageCut::TEdgeRow CNcSysMgrImageCut::s_aEdges[EDGE_COUNT] = {
    {"imageup", &TNvrCutLine::dwTop},
    {"imagedown", &TNvrCutLine::dwBottom},
    {"imageleft", &TNvrCutLine::dwLeft},
    {"imageright", &TNvrCutLine::dwRight},
};

// m_load takes the tips from m_tEnv because `env` has been moved from by then. UpdateData comes
// first in the body since it binds the slider that SetSliderRange needs.
CNcSysMgrImageCut::CNcSysMgrImageCut(CPaintManagerUI* owner, uint8_t nvrIndex, TImageCutEnv env)
    : INvrDataPage("imageparam", owner, nvrIndex),
      m_tEnv(std::move(env)),
      m_load(owner, "imageparam", m_tEnv.tips, nvrIndex) {
    UpdateData(nullptr, false);
    SetSliderRange();
}

// Binds the controls anew on each call, then moves the four cut values: from the edits into
// m_adwValue with bSave, the other way without. The sharpness does not pass through here.
bool CNcSysMgrImageCut::UpdateData(CControlUI*, bool bSave) {
    TDataExchange dx;
    dx.bSave = bSave ? 1 : 0;
    dx.pManager = m_pOwner;
    for (int e = 0; e < EDGE_COUNT; ++e) BindEdit(&dx, s_aEdges[e].edit, m_apEdit[e]);
    BindSlider(&dx, "imageslidersharpness", m_pSlider);
    BindLabel(&dx, "imagelabelsharpness", m_pLabel);
    BindButton(&dx, "imagedefault", m_pDefault);
    for (int e = 0; e < EDGE_COUNT; ++e) ExchangeUInt(&dx, s_aEdges[e].edit, m_adwValue[e]);
    return true;
}

bool CNcSysMgrImageCut::InitPage() {
    SetSliderRange();
    return true;
}

void CNcSysMgrImageCut::SetSliderRange() {
    if (!m_pSlider) return;
    m_pSlider->SetMaxValue(kSharpMax);
    m_pSlider->SetMinValue(kSharpMin);
}

// The NVR counts as present when its number is 1 to 128 and its cut lines can be had from the
// cache; the values read for this test are dropped.
bool CNcSysMgrImageCut::HasNvr() {
    TNvrCutLine unused{};
    return m_byNvrIndex >= 1 && m_byNvrIndex <= 128 && m_tEnv.cachedCutLine &&
           m_tEnv.cachedCutLine(m_byNvrIndex, &unused);
}

// Takes the cached cut lines as the new state of comparison for IsModified and shows them,
// replacing whatever stood in the edits.
void CNcSysMgrImageCut::ReloadCutLine() {
    if (!HasNvr() || !m_tEnv.cachedCutLine(m_byNvrIndex, &m_tCutLine)) return;
    for (int e = 0; e < EDGE_COUNT; ++e) m_adwValue[e] = m_tCutLine.*s_aEdges[e].field;
    m_tLoadedCut = m_tCutLine;
    UpdateData(nullptr, false);
}

// The sharpness is a little-endian 32-bit value in bytes 35 to 38 of the 291-byte record.
uint32_t CNcSysMgrImageCut::Sharpness() const { return LoadLe32(m_abySharp + kSharpnessOffset); }

// The other bytes of the record stay as the NVR gave them, because SaveData sends the whole record
// back.
void CNcSysMgrImageCut::SetSharpness(uint32_t value) { StoreLe32(m_abySharp + kSharpnessOffset, value); }

void CNcSysMgrImageCut::ShowSharpness() {
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(Sharpness()));
    if (m_pLabel) m_pLabel->SetText(text);
}

// The cut lines come from the cache at once, the sharpness later through TakeSharpness. An NVR
// below the sharpness version, or one without a reader, still counts as loaded.
bool CNcSysMgrImageCut::LoadData(CControlUI*) {
    ReloadCutLine();
    if (!HasNvr()) return false;
    if (!m_tEnv.nvrVersion || m_tEnv.nvrVersion(m_byNvrIndex) < kSharpnessVersion) return true;
    TImageCutEnv::TSharpRead get = m_tEnv.sharpReader ? m_tEnv.sharpReader(m_byNvrIndex) : nullptr;
    if (!get) return true;
    // The sharpness waits for the NVR: it is read on the asker's thread, with the record the
    // page holds as the request.
    TSharpAnswer state;
    std::memcpy(state.rec, m_abySharp, kNvrUserDataLen);
    // The reading step captures `get` and not the page; the page is touched by the second step
    // alone.
    m_load.Ask<TSharpAnswer>(
        state, [get](TSharpAnswer& r) { r.result = get(r.rec); }, [this](const TSharpAnswer& r) { TakeSharpness(r); });
    return true;
}

void CNcSysMgrImageCut::TakeSharpness(const TSharpAnswer& r) {
    // A failed read keeps the slider and the label as they were.
    if (r.result != 0) return;
    std::memcpy(m_abySharp, r.rec, kNvrUserDataLen);
    NcLogInfo("[获取]NVR视频解码锐度: %d\n", int(Sharpness()));
    m_dwLoadedSharp = Sharpness();
    if (m_pSlider) m_pSlider->SetValue(int(Sharpness()));
    ShowSharpness();
}

// Rounds down to a step of 4 and limits to 32: 7 becomes 4, 30 becomes 28, 50 becomes 32.
// m_tCutLine, which SaveData sends, takes an edited value here and not in UpdateData.
void CNcSysMgrImageCut::CorrectEdge(int edge) {
    UpdateData(nullptr, true);
    uint32_t& w = m_adwValue[edge];
    if (w >= kMaxCut) {
        w = kMaxCut;
    } else if (w % kCutStep != 0) {
        NcLogDebug("当前象素值为%d.\n", int(w));
        w -= w % kCutStep;
        NcLogDebug("象素值修正为%d.\n", int(w));
    }
    m_tCutLine.*s_aEdges[edge].field = w;
    UpdateData(nullptr, false);
}

bool CNcSysMgrImageCut::Notify(TNotifyUI& msg) {
    // A notice from the NVR library has no type text and carries its code in dwTimestamp. The
    // cached cut lines are then shown again, over edits not yet saved.
    if (msg.sType.IsEmpty() && msg.dwTimestamp == WM_NCLIB30_SET_CUTLINE_NTY) ReloadCutLine();
    if (SentBy(msg, "imageslidersharpness") && IsType(msg, uinotify::kSnValuechanged)) {
        int v = m_pSlider ? m_pSlider->GetValue() : kSharpMin;
        SetSharpness(uint32_t(v < kSharpMin ? kSharpMin : v));
        ShowSharpness();
        // Channel 1 marks the page as changed; with 0, SaveData returns without sending anything.
        SetChannel(1);
        return true;
    }
    for (int e = 0; e < EDGE_COUNT; ++e) {
        if (!SentBy(msg, s_aEdges[e].edit)) continue;
        if (IsType(msg, uinotify::kEnTextchanged)) {
            // The value is read but not corrected while the operator types: the "1" on the way to
            // "16" would be rounded down to 0.
            UpdateData(nullptr, true);
            SetChannel(1);
            return true;
        }
        if (IsType(msg, uinotify::kKillfocus)) {
            CorrectEdge(e);
            return true;
        }
    }
    if (SentBy(msg, "imagedefault") && IsType(msg, uinotify::kBnClick)) {
        SetSharpness(kSharpDefault);
        if (m_pSlider) m_pSlider->SetValue(int(kSharpDefault));
        ShowSharpness();
        SetChannel(1);
        return true;
    }
    return false;
}

// Sends the sharpness first and the cut lines after it, so a refused sharpness leaves the cut
// lines unsent.
bool CNcSysMgrImageCut::SaveData(CControlUI*) {
    // Nothing is known to save before the NVR has answered.
    if (Loading()) return false;
    if (GetChannel() == 0) return true;
    UpdateData(nullptr, true);
    for (int e = 0; e < EDGE_COUNT; ++e) {
        // An edit that still holds an uncorrected value, such as 6, gets the focus and stops the
        // save before any request.
        if (m_adwValue[e] % kCutStep == 0) continue;
        if (m_apEdit[e]) m_apEdit[e]->SetFocus();
        if (m_tEnv.showError) m_tEnv.showError(LangStr(29054));
        return false;
    }
    if (!HasNvr()) return false;
    if (m_tEnv.nvrVersion && m_tEnv.nvrVersion(m_byNvrIndex) >= kSharpnessVersion) {
        int r = m_tEnv.saveUserDefineData ? m_tEnv.saveUserDefineData(m_byNvrIndex, m_abySharp) : -1;
        NcLogInfo("[保存]NVR视频解码锐度: %d, %s\n", int(Sharpness()), r == 0 ? "OK" : "Fail");
        if (r != 0) {
            if (m_tEnv.showError) m_tEnv.showError(LangStr(29055));
            return false;
        }
        // The sharpness is noted as sent by itself, whatever becomes of the cut lines after it.
        m_dwLoadedSharp = Sharpness();
    }
    // The NVR is looked up again, since a request has been made since the last check.
    if (!HasNvr()) return false;
    if (m_tEnv.setCutLine && m_tEnv.setCutLine(m_byNvrIndex, m_tCutLine) == 0) {
        m_tLoadedCut = m_tCutLine;
        SetChannel(0);
    }
    return true;
}

// Compares the values themselves and not the change mark, so a cut typed back to its old value
// counts as unmodified. While the sharpness is being read there is nothing to compare with.
bool CNcSysMgrImageCut::IsModified(CControlUI*) {
    if (Loading()) return false;
    UpdateData(nullptr, true);
    for (int e = 0; e < EDGE_COUNT; ++e)
        if (m_adwValue[e] != m_tLoadedCut.*s_aEdges[e].field) return true;
    return Sharpness() != m_dwLoadedSharp;
}
