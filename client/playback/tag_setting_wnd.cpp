/*
 * Lets the user type a short text and sets it as a tag on one pane through the tab. The edit field
 * is held to kMaxText, and OK joins the pane's camera, m_dwTagTime and the text into one record.
 * The time has to be set before OK is clicked, and the tab has to outlive the window, which keeps
 * a plain pointer to it.
 */
#include "client/playback/tag_setting_wnd.h"
#include "compat/uitk/notify_types.h"

#include <strings.h>

#include <cstring>

TRecTagInfo CRecPlaybackTagSettingWnd::MakeTag(uint8_t chnType, uint8_t chn, uint32_t time, const std::string& text) {
    TRecTagInfo tag;
    tag.abyData[0] = chnType;
    tag.abyData[1] = chn;
    SetTagTime(&tag, time);
    // The text starts at byte 6 without a terminator: 40 bytes of text are cut to 32 and fill
    // bytes 6 to 37.
    std::memcpy(tag.abyData + 6, text.data(), std::min<size_t>(text.size(), kMaxText));
    return tag;
}

void CRecPlaybackTagSettingWnd::InitWindow() {
    if (CControlUI* c = m_PaintManager.FindControl("rectagedit"))
        if (auto* e = static_cast<CEditUI*>(c->GetInterface("Edit"))) e->SetMaxChar(kMaxText);
}

void CRecPlaybackTagSettingWnd::Notify(TNotifyUI& msg) {
    const std::string name = msg.pSender ? msg.pSender->GetName().GetData() : std::string();
    const char* type = msg.sType.GetData();
    if (strcasecmp(type, uinotify::kEnTextchanged) == 0 && name == "rectagedit") {
        std::string text = msg.pSender->GetText().GetData();
        if (text.size() > static_cast<size_t>(kMaxText)) {
            text.resize(kMaxText);
            msg.pSender->SetText(text.c_str());
            if (auto* e = static_cast<CEditUI*>(msg.pSender->GetInterface("Edit"))) e->SetSel(kMaxText, kMaxText);
        }
        return;
    }
    if (strcasecmp(type, uinotify::kBnClick) != 0) return;
    if (name == "rectagok") {
        // Pane numbers count from 1 and the tab's views from 0; a number out of range sets no tag
        // but still closes the window.
        const int index = m_nPaneNo - 1;
        if (index >= 0 && index < CPlaybackTab::kPanes) {
            CControlUI* edit = m_PaintManager.FindControl("rectagedit");
            const TNcRecPlayView& v = m_pTab->View(index);
            m_pTab->SetPaneRecTag(index,
                                  MakeTag(v.byChnType, v.byChn, m_dwTagTime, edit ? edit->GetText().GetData() : ""));
        }
        CloseWith(1);
    } else if (name == "rectagcancel" || name == "playbacktagsettingclosebtn") {
        CloseWith(1);
    }
}
