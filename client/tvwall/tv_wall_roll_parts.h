// What the TV-wall roll windows share: notification and text helpers, their message boxes,
// the list lines and dwell choices, and the rename dialog they open over themselves.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "client/core/nvr_asker.h"
#include "client/uikit/dialog_base.h"
#include "compat/uitk/list.h"

class CComboUI;
class ITVDisp;

namespace tvroll {

bool Is(TNotifyUI& msg, const char* type);
std::string SenderName(TNotifyUI& msg);
// The NVR's text of a result code.
std::string ErrorText(int code);
bool Checked(CControlUI* check);
// A box over all windows with the caption of the roll windows (language string 168).
int Box(const std::string& text, UINT flags = 0x2000);

CListTextElementUI* Line(CListUI* list, int i);
CListTextElementUI* NewLine(UINT_PTR tag, bool checked);

// The combo gets the first `count` dwell choices, longest first ("1hour" 3600 ... "10s" 10,
// "5s" 5), each tagged with its seconds.
void FillDwellChoices(CComboUI* combo, int count);

// A plan's name field (33 bytes, NUL-terminated) as text, and a name written into it, cut to
// 32 characters.
template <size_t N>
std::string PlanName(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}
template <size_t N>
void SetPlanName(char (&field)[N], const std::string& name) {
    std::memset(field, 0, N);
    std::memcpy(field, name.data(), std::min(name.size(), N - 1));
}

}  // namespace tvroll

// What both roll windows are made of: the skin's controls, the list's text callback, the plan
// item being renamed, the wall NVR's questions, the closing by button and the end of the
// window.
class CTvWallRollWnd : public CDialogBase, public IListCallbackUI {
public:
    // `closed` runs in the final message, so that the opener forgets the window.
    explicit CTvWallRollWnd(std::function<void()> closed) : m_fnClosed(std::move(closed)) {}
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;

protected:
    // The controls, looked up by name.
    void FindControls();
    // "closebtn" and "Close": the window leaves the TV dispatcher and closes with result 2.
    void CloseByButton(ITVDisp* tv);
    // The plan buttons both windows have: "closebtn" and "Close" close (CloseByButton),
    // "SelAll", "Up" and "Down", "Rename", "Save", "Start" and "Stop" run the window's steps.
    void OnPlanButton(const std::string& name);
    virtual ITVDisp* Tv() const = 0;
    virtual void OnSelectAll() = 0;
    // The selected row moves one place up (-1) or down (1), its plan entry with it.
    virtual void MoveSelected(int delta) = 0;
    virtual void OpenRename() = 0;
    virtual void SavePlan() = 0;
    virtual void StartRoll() = 0;
    virtual void StopRoll() = 0;
    // The rename dialog of the selected plan item, named `current` (the class's name field):
    // made once as a pop-up of this window under `title`, an existing one given the name text
    // again; centred on this window and shown. `rename` takes the new name.
    template <class W>
    void OpenRenameWnd(W*& slot, const char* title, const std::string& current,
                       std::function<bool(const std::string&)> rename) {
        W::s_strName = current;
        m_pRenameItem = m_pPlans->GetItemAt(m_pPlans->GetCurSel());
        CDialogBase::ShowOnce(
            slot, {m_hWnd, title, WS_POPUPWINDOW | WS_VISIBLE},
            [this, &slot, &rename] {
                return new W(std::move(rename), [this, &slot] {
                    slot = nullptr;
                    m_pRenameItem = nullptr;
                });
            },
            [](W* open) { open->SetSchemeName(); });
    }
    // The plan item being renamed and the plan combo show the new name.
    void ShowRenamedItem(const std::string& name);
    // The open rename dialog, or null.
    virtual CWindowWnd* RenameWnd() const = 0;

    // Requests that wait for the wall NVR run in its lane (`lane`, its index) away from the
    // window thread; the answer the question returns runs here when it comes. Meanwhile the
    // busy sign shows and the plan controls take no input. False when nothing was asked. A
    // question for another lane (the window given another wall NVR) drops the answers of the
    // first.
    bool AskNvr(int lane, CNvrAsker::Question question);
    // A wait for an answer that comes as a message of the dispatcher (the same sign).
    void BeginWait();
    void EndWait();
    bool Waiting() const { return m_nWaits > 0; }
    // The controls that depend on the plans' state, given again when the waits are over.
    virtual void RestoreInputs() = 0;

    std::function<void()> m_fnClosed;
    CListUI* m_pList = nullptr;
    CComboUI* m_pPlans = nullptr;
    CComboUI* m_pDwell = nullptr;
    CControlUI* m_pSelAll = nullptr;
    CControlUI* m_pAllDwell = nullptr;
    CControlUI* m_pSave = nullptr;
    CControlUI* m_pStart = nullptr;
    CControlUI* m_pStop = nullptr;
    CControlUI* m_pRenameItem = nullptr;
    // Set while the window fills or selects in its own controls: their notifications are not
    // the operator's.
    bool m_bFilling = false;
    std::string m_strCell;

private:
    void ShowWaiting(bool waiting);

    std::unique_ptr<CNvrAsker> m_pAsker;
    int m_nAskerLane = CNvrAsker::kNoLane;
    int m_nAsksOut = 0;  // questions of the asker whose answers have not come
    int m_nWaits = 0;
};
