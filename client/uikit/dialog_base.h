// CDialogBase: the base of the client's dialogs and pop-ups on top of CWndBase. It owns what
// each window would otherwise write for itself: the close with a result, typed control
// lookup by name, a table from control name and notification type to handler, one way to
// show an error, and the show-once rule of pop-ups. Texts come by number through LangStr.
// client/uikit/WINDOWS.md says how a window is written on it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "client/uikit/lang_str.h"
#include "client/uikit/wnd_base.h"

class CDialogBase : public CWndBase {
public:
    using Handler = std::function<void(TNotifyUI&)>;

    // Routes the notification through the table (first matching row wins); what no row takes
    // goes to OnNotify.
    void Notify(TNotifyUI& msg) override;

    // A pop-up of which its owner keeps at most one: while `slot` holds a window whose window
    // exists it is brought to the front and returned; otherwise `make` builds a new one, which
    // must clear `slot` when it ends (its closed hook), and the slot holds it.
    template <class W, class Make>
    static W* ShowOnce(W*& slot, Make make) {
        if (slot && ::IsWindow(slot->GetHWND())) {
            ::ShowWindow(slot->GetHWND(), SW_SHOWNORMAL);
            ::SetForegroundWindow(slot->GetHWND());
            return slot;
        }
        slot = make();
        return slot;
    }

    // How the second form of ShowOnce opens a pop-up over its owner window.
    struct TPopupOpen {
        HWND owner = nullptr;
        const char* title = "";
        DWORD style = 0;
        // An existing pop-up that is visible is left as it is (else it is centred again).
        bool keepVisible = false;
    };
    // A pop-up its owner keeps at most one of, opened over `how.owner`: without one, `make`
    // builds it into the slot and its window is made with the title and style (when that
    // fails the object goes and the slot is empty again); an existing one with a window has
    // `again` run on it. Either is then centred over the owner and shown. An object whose
    // window is gone opens nothing: its closed hook is about to clear the slot.
    template <class W, class Make, class Again = void (*)(W*)>
    static W* ShowOnce(
        W*& slot, const TPopupOpen& how, Make make, Again again = [](W*) {}) {
        if (!slot) {
            slot = make();
            if (!slot->Create(how.owner, how.title, how.style, 0, 0, 0, 0, 0)) {
                delete slot;
                slot = nullptr;
                return nullptr;
            }
        } else if (!::IsWindow(slot->GetHWND()) || (how.keepVisible && ::IsWindowVisible(slot->GetHWND()))) {
            return slot;
        } else {
            again(slot);
        }
        CenterWindowOnOwner(slot, how.owner);
        slot->ShowWindow(true);
        return slot;
    }

protected:
    // A row of the notification table: `type` from a control named `name` (null: any
    // control). Names compare exactly unless `noCase`, for the windows whose names compare
    // without regard to case.
    void On(const char* type, const char* name, Handler fn, bool noCase = false);
    // The notifications no row takes.
    virtual void OnNotify(TNotifyUI&) {}

    // The control of that name in this window's skin as T, or null with a log line naming
    // the window and the control when the skin lacks it or it is of another kind.
    template <class T = CControlUI>
    T* Ctl(const char* name) {
        CControlUI* c = m_PaintManager.FindControl(name);
        T* t = dynamic_cast<T*>(c);
        if (!t) MissingControl(name, c != nullptr);
        return t;
    }
    // The text of a control, "" when it is missing.
    std::string TextOf(const char* name);
    void SetTextOf(const char* name, const char* text);
    void SetShown(const char* name, bool shown);

    // Ends the dialog with a result: OnPreClose, then WM_CLOSE with the result as wParam.
    void CloseWith(WPARAM result);

    // The button that Return presses (the dialog's confirming button), while it is shown and
    // enabled and the focused control does not take Return itself (a button presses itself,
    // a multi-line edit breaks its line). Without one, Return does nothing.
    void SetDefaultButton(const char* name) { m_defaultButton = name ? name : ""; }
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    // An error in a tip label of the skin, hidden again after `ms` (0: it stays) by the timer
    // `timer` of that label.
    void ShowTip(const char* label, const char* text, UINT timer, UINT ms);
    // An error in the client's message box over this window (6 OK, 7 Cancel or No).
    int ShowMessage(const char* text, const char* caption, UINT flags);

private:
    struct TRoute {
        const char* type;
        std::string name;
        bool any;
        bool noCase;
        Handler fn;
    };
    void MissingControl(const char* name, bool otherKind);
    bool HideTip(TNotifyUI& msg);
    std::vector<TRoute> m_routes;
    std::string m_defaultButton;
    std::vector<std::pair<CControlUI*, UINT>> m_tips;
};
