/*
 * Keeps one block per camera channel and turns tab, check box and area-choice events into state
 * changes. LoadBlocks reads each channel into its edited copy and then keeps that as the device's;
 * SetContext resets them for a new device. Notify hands enabling and camera changes to the derived
 * page's virtual methods, and m_bShowing marks selections the page makes itself.
 */
#include "client/devicecfg/dvs_area_page.h"

#include "base/byte_order.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"

CDvsAreaPage::CDvsAreaPage(const char* name, CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips,
                           const char* host, const char* tabs, const char* option, int blockType, size_t blockLen)
    : CDvsVideoPage(name, owner, env, tips, host, tabs), m_tBlocks(blockType, blockLen), m_pszOption(option) {}

void CDvsAreaPage::SetWhole(uint8_t* area) {
    StoreLe16(area, 0);
    StoreLe16(area + 2, 0);
    StoreLe16(area + 4, kPictureW);
    StoreLe16(area + 6, kPictureH);
}

// The origin must be exactly 0, 0, while a size above 720 x 576 still counts as whole.
bool CDvsAreaPage::CoversPicture(const uint8_t* area) {
    return LoadLe16(area) == 0 && LoadLe16(area + 2) == 0 && LoadLe16(area + 4) >= kPictureW &&
           LoadLe16(area + 6) >= kPictureH;
}

bool CDvsAreaPage::LoadBlocks() {
    m_tBlocks.Reset(ChannelCount());
    for (size_t i = 0; i < m_tBlocks.Count(); ++i) {
        if (!ChannelParam(uint8_t(i), m_tBlocks.Type(), m_tBlocks.Edited(i), int(m_tBlocks.Len()), false)) return false;
        m_tBlocks.Keep(i);
    }
    return true;
}

// With four blocks, a selected tab at index 5 gives channel 0.
size_t CDvsAreaPage::SelectedChannel() const {
    size_t next = m_nShown;
    for (size_t i = 0; i < m_vecTabs.size(); ++i)
        if (m_vecTabs[i]->IsSelected()) {
            next = i;
            break;
        }
    return next < m_tBlocks.Count() ? next : 0;
}

void CDvsAreaPage::SetContext(CControlUI* ctrl, int context) {
    CDvsCfgPage::SetContext(ctrl, context);
    // The base class has taken the context by now; a bad instance id leaves the old blocks and
    // shown channel in place.
    if (m_tCtx.insId < 1 || m_tCtx.insId > 128) {
        UikitLogInfo(" Error： %s SetContext byInstId = %d\n", m_pszOption, m_tCtx.insId);
        return;
    }
    m_tBlocks.Reset(ChannelCount());
    m_nShown = 0;
}

bool CDvsAreaPage::Notify(TNotifyUI& msg) {
    if (PreviewNotify(msg, m_pszOption)) return true;
    if (!msg.pSender) return false;
    if (msg.sType == uinotify::kOpnSelectchanged && (msg.pSender == m_pFull || msg.pSender == m_pMarked)) {
        // Enabling is still refreshed when the page selects by itself; only the mode stays.
        if (!m_bShowing) nAreaMode = FullSelected() ? 0 : 1;
        UpdateEnableStates();
        return true;
    }
    if (msg.sType == uinotify::kBnClick && msg.pSender == m_pEnable) {
        bEnable = m_pEnable->GetCheck();
        UpdateEnableStates();
        return true;
    }
    if (msg.sType == uinotify::kOpnSelectchanged && IsTab(msg.pSender)) {
        if (!m_bShowing) OnCameraSelected();
        return true;
    }
    return false;
}
