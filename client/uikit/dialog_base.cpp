/*
 * Sends each notification of a dialog to its handler: a tip's own timer is taken out first, then
 * the rows added by On are tried in order, and the rest falls to OnNotify. The text, visibility
 * and tip helpers look their control up by name on each call and change nothing when it is
 * missing. Return is turned into a press of the default button.
 */
#include "client/uikit/dialog_base.h"

#include <strings.h>

#include <cstring>

#include "client/uikit/nvr_message_box.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"

// The row keeps `type` as a bare pointer, so that string must outlive the dialog; `name` is
// copied. A null name sets `any`, which keeps it apart from an empty name: that one matches only a
// sender without a name.
void CDialogBase::On(const char* type, const char* name, Handler fn, bool noCase) {
    m_routes.push_back({type, name ? name : "", name == nullptr, noCase, std::move(fn)});
}

void CDialogBase::Notify(TNotifyUI& msg) {
    if (HideTip(msg)) return;
    // The control's name is handed out as a copy: keep it for the whole search.
    const std::string sender = msg.pSender ? msg.pSender->GetName().GetData() : "";
    for (TRoute& r : m_routes) {
        if (std::strcmp(msg.sType.GetData(), r.type) != 0) continue;
        if (!r.any && (r.noCase ? strcasecmp(sender.c_str(), r.name.c_str()) : sender.compare(r.name)) != 0) continue;
        // A handler must not call On: a growing table would move the function that is still
        // running.
        return r.fn(msg);
    }
    OnNotify(msg);
}

void CDialogBase::MissingControl(const char* name, bool otherKind) {
    UikitLogError("%s: %s control \"%s\"\n", GetWindowClassName(), otherKind ? "wrong kind of" : "no", name);
}

std::string CDialogBase::TextOf(const char* name) {
    CControlUI* c = Ctl(name);
    return c ? c->GetText().GetData() : std::string();
}

void CDialogBase::SetTextOf(const char* name, const char* text) {
    if (CControlUI* c = Ctl(name)) c->SetText(text);
}

void CDialogBase::SetShown(const char* name, bool shown) {
    if (CControlUI* c = Ctl(name)) c->SetVisible(shown);
}

void CDialogBase::CloseWith(WPARAM result) { Close(UINT(result)); }

namespace {
bool ShownAndEnabled(CControlUI* c) {
    // A control may be visible itself while a parent is hidden, so the whole chain is checked.
    for (CControlUI* p = c; p; p = p->GetParent())
        if (!p->IsVisible()) return false;
    return c->IsEnabled();
}
}  // namespace

LRESULT CDialogBase::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam != VK_RETURN || m_defaultButton.empty()) return CWndBase::ResponseDefaultKeyEvent(wParam);
    CControlUI* focus = m_PaintManager.GetFocus();
    if (focus && (dynamic_cast<CButtonUI*>(focus) || (focus->GetControlFlags() & UIFLAG_WANTRETURN))) return 0;
    CControlUI* button = m_PaintManager.FindControl(m_defaultButton.c_str());
    if (!button || !ShownAndEnabled(button)) return 0;
    button->Activate();
    return 1;
}

void CDialogBase::ShowTip(const char* label, const char* text, UINT timer, UINT ms) {
    CControlUI* tip = Ctl(label);
    if (!tip) return;
    // Stops the countdown of a tip still on show, which would otherwise blank the new text too
    // early.
    m_PaintManager.KillTimer(tip, timer);
    tip->SetText(text);
    tip->SetVisible(true);
    if (!ms) return;
    m_PaintManager.SetTimer(tip, timer, ms);
    m_tips.emplace_back(tip, timer);
}

bool CDialogBase::HideTip(TNotifyUI& msg) {
    if (msg.sType != uinotify::kCtrlnTimer) return false;
    for (auto it = m_tips.begin(); it != m_tips.end(); ++it) {
        // Both the control and the timer number must match; other timers go on to the routes.
        if (it->first != msg.pSender || it->second != UINT(msg.wParam)) continue;
        m_PaintManager.KillTimer(it->first, it->second);
        it->first->SetText("");
        it->first->SetVisible(false);
        m_tips.erase(it);
        return true;
    }
    return false;
}

int CDialogBase::ShowMessage(const char* text, const char* caption, UINT flags) {
    return ShowNvrMessageBox(m_hWnd, 255, text, caption, flags);
}
