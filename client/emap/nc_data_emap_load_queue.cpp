// The queue that lets the map panes load their pictures one after the other.
#include "client/emap/nc_data_emap_manager_ex.h"
#include "nvrlink/core/debug/nclib_log.h"

// Each pane from 0 to 8 has a mark that stays set while its picture is wanted, and one flag admits
// a single load at a time. MoveToNextAreaLoadPic raises the flag and announces the lowest marked
// pane. AreaPicLoaded drops the flag and that pane's mark but starts nothing, so
// MoveToNextAreaLoadPic has to be called again for the next pane.
void CNCDataEMapManagerEx::MarkAllAreaPics() {
    for (auto& mark : m_abAreaPicMark) mark = 1;
    NcLogDebug("\n开始载入图片\n");
}

void CNCDataEMapManagerEx::MoveToNextAreaLoadPic() {
    NcLogDebug("CNCDataEMapManagerEx::MoveToNextAreaLoadPic m_bAreaLoading = %d, IsLogin = %d", int(m_bAreaLoading),
               int(m_bLoaded));
    if (m_bAreaLoading == 1 || !m_bLoaded) return;
    m_bAreaLoading = 1;
    Notify(HINT_EMAP_LOADPIC_BEGIN, 0);
    for (uint32_t n = 0; n < 9; ++n)
        if (m_abAreaPicMark[n]) {
            NcLogDebug("开始载入窗口[%d]图片", int(n));
            Notify(HINT_EMAP_LOADPIC, n);
            return;
        }
    // With no mark set the flag drops again, or later calls would return at the top.
    m_bAreaLoading = 0;
}

int CNCDataEMapManagerEx::AreaPicLoaded(uint32_t showIndex) {
    m_bAreaLoading = 0;
    if (showIndex <= 8) {
        m_abAreaPicMark[showIndex] = 0;
        NcLogDebug("载入窗口[%d]图片结束", int(showIndex));
    }
    for (int n = 0; n < 9; ++n)
        if (m_abAreaPicMark[n]) return n;
    Notify(HINT_EMAP_LOADPIC_END, 0);
    return 0;
}

void CNCDataEMapManagerEx::ReloadAreaPic(uint32_t showIndex) {
    NcLogDebug("CEMapBodyMapPaneViewUI::ReloadAreaPic nShowIndex = %d", int(showIndex));
    if (showIndex > 8) return;
    NcLogDebug("重新载入窗口[%d]图片", int(showIndex));
    m_abAreaPicMark[showIndex] = 1;
    MoveToNextAreaLoadPic();
}

int CNCDataEMapManagerEx::IsAreaPicPending() const {
    for (auto mark : m_abAreaPicMark)
        if (mark) return 1;
    return 0;
}
