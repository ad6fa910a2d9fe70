#include "client/summary/summary_rec_tag_wnd.h"

#include <strings.h>

#include "compat/uitk/notify_types.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/debug/nclib_log.h"

void CSummaryRecTagWnd::Notify(TNotifyUI& msg) {
    const bool ok =
        strcasecmp(msg.sType.GetData(), uinotify::kBnClick) == 0 && msg.pSender && msg.pSender->GetName() == "rectagok";
    if (!ok) return CRecPlaybackTagSettingWnd::Notify(msg);
    CControlUI* edit = m_PaintManager.FindControl("rectagedit");
    INVRRecord* rec = m_fnRecord ? m_fnRecord(m_byNvr) : nullptr;
    if (rec) {
        const TRecTagInfo tag = MakeTag(m_byDevice, m_byChannel, m_dwTagTime, edit ? edit->GetText().GetData() : "");
        if (const int rc = rec->SetRecTagContent30(tag, kOwner); rc != 0) NcLogError("synopsis record tag: %d", rc);
    }
    CloseWith(1);
}

void CSummaryRecTagWnd::OnFinalMessage(HWND hWnd) {
    CRecPlaybackTagSettingWnd::OnFinalMessage(hWnd);
    if (m_nMode != 0 && m_fnResume) m_fnResume();
}
