/*
 * Runs two kinds of small dialog: one turns a clicked layout button into a call on the TV-wall
 * body, the other passes a typed name to its owner's callback. Openers are reached only through
 * std::function members, which may be empty. Both kinds delete themselves in the final message, so
 * they must be allocated with new.
 */
#include "client/tvwall/tv_wall_tool_wnds.h"

#include <cstdlib>
#include <cstring>

#include "client/tvwall/tv_wall_body.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/notify_types.h"
#include "client/uikit/lang_str.h"

namespace {

constexpr char kLayoutPrefix[] = "tvwall_layout_style_";
constexpr int kLayouts[] = {1, 4, 9, 16, 25, 36, 49, 64};

bool Is(TNotifyUI& msg, const char* type) { return std::strcmp(msg.sType.GetData(), type) == 0; }

std::string SenderName(TNotifyUI& msg) { return msg.pSender ? msg.pSender->GetName().GetData() : ""; }

}  // namespace

int TvWallLayoutStyleNeed(int panes) {
    // The 36-pane layout needs 28 channels, not 36.
    return panes == 36 ? 28 : panes;
}

void CTvWallSchemeLayoutStyleWnd::EnableLayoutStyles(bool connected, int capacity) {
    if (!connected) return;
    // With a capacity of 32 the 36-pane button is enabled, as it needs 28, and the 49-pane button
    // is disabled.
    for (int n : kLayouts) {
        if (n == 1) continue;
        const std::string name = kLayoutPrefix + std::to_string(n);
        if (CControlUI* b = m_PaintManager.FindControl(name.c_str()))
            b->SetEnabled(capacity >= TvWallLayoutStyleNeed(n));
    }
}

void CTvWallSchemeLayoutStyleWnd::Notify(TNotifyUI& msg) {
    if (!Is(msg, uinotify::kBnClick)) return;
    const std::string name = SenderName(msg);
    if (name == "closebtn") return CloseWith(1);
    if (name.rfind(kLayoutPrefix, 0) != 0) return;
    // The sizeof counts the terminating zero, so one is taken off to land on the first digit. Text
    // that is not a number gives 0, which matches no layout.
    const int n = std::atoi(name.c_str() + sizeof kLayoutPrefix - 1);
    for (int layout : kLayouts)
        if (layout == n) {
            if (CTVWallBodyUI* body = m_fnBody ? m_fnBody() : nullptr) body->SetLayoutStyle(n);
            CloseWith(1);
            return;
        }
}

void CTvWallSchemeLayoutStyleWnd::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    if (m_fnClosed) m_fnClosed();
    delete this;
}

std::string CTvWallSchemeRenameWnd::s_strName;
std::string CTvWallSchemeRollRenameWnd::s_strName;
std::string CTvWallChnRollRenameWnd::s_strName;

void CTvWallNameWnd::SetSchemeName() { SetTextOf("SchemeName", m_strName.c_str()); }

bool CTvWallNameWnd::Commit() {
    // Stored before the checks: m_strName refers to the dialog kind's static string, so an empty
    // or refused entry also replaces the name kept there.
    m_strName = TypedName();
    if (m_strName.empty()) {
        ShowNvrMessageBox(nullptr, 255, LangStr(190), LangStr(168), 0x2000);
        return false;
    }
    return m_fnRename && m_fnRename(m_strName);
}

void CTvWallNameWnd::OnFinalMessage(HWND hWnd) {
    CWndBase::OnFinalMessage(hWnd);
    // Runs before the delete, while the callback member still exists.
    if (m_fnClosed) m_fnClosed();
    delete this;
}
