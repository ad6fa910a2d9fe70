#include "client/tvwall/tv_wall_roll_parts.h"

#include <cstring>
#include <iterator>

#include "client/core/nc_global.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/combo.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/combo_items.h"

namespace tvroll {

namespace {

constexpr int kRowHeight = 24;

struct TDwellChoice {
    const char* text;
    int seconds;
};
constexpr TDwellChoice kDwellChoices[] = {{"1hour", 3600}, {"50min", 3000}, {"40min", 2400}, {"30min", 1800},
                                          {"20min", 1200}, {"10min", 600},  {"1min", 60},    {"50s", 50},
                                          {"30s", 30},     {"20s", 20},     {"10s", 10},     {"5s", 5}};

}  // namespace

bool Is(TNotifyUI& msg, const char* type) { return std::strcmp(msg.sType.GetData(), type) == 0; }

std::string SenderName(TNotifyUI& msg) { return msg.pSender ? msg.pSender->GetName().GetData() : ""; }

std::string ErrorText(int code) { return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(uint32_t(code)) : std::string(); }

bool Checked(CControlUI* check) {
    auto* b = dynamic_cast<CCheckButtonUI*>(check);
    return b && b->GetCheck();
}

int Box(const std::string& text, UINT flags) {
    return ShowNvrMessageBox(nullptr, 255, text.c_str(), LangStr(168), flags);
}

CListTextElementUI* Line(CListUI* list, int i) {
    return list ? dynamic_cast<CListTextElementUI*>(list->GetItemAt(i)) : nullptr;
}

CListTextElementUI* NewLine(UINT_PTR tag, bool checked) {
    auto* line = new CListTextElementUI;
    line->SetFixedHeight(kRowHeight);
    line->SetTag(tag);
    line->SetChecked(checked);
    return line;
}

void FillDwellChoices(CComboUI* combo, int count) {
    combo->RemoveAll();
    for (int i = 0; i < count && i < int(std::size(kDwellChoices)); ++i) {
        AddComboItem(combo, kDwellChoices[i].text, UINT_PTR(kDwellChoices[i].seconds));
    }
}

}  // namespace tvroll

void CTvWallRollWnd::FindControls() {
    m_pList = dynamic_cast<CListUI*>(m_PaintManager.FindControl("SchemeDetailList"));
    m_pPlans = dynamic_cast<CComboUI*>(m_PaintManager.FindControl("CBSchemeList"));
    m_pDwell = dynamic_cast<CComboUI*>(m_PaintManager.FindControl("CBPresidentTime"));
    m_pSelAll = m_PaintManager.FindControl("SelAll");
    m_pAllDwell = m_PaintManager.FindControl("PresidentTime");
    m_pSave = m_PaintManager.FindControl("Save");
    m_pStart = m_PaintManager.FindControl("Start");
    m_pStop = m_PaintManager.FindControl("Stop");
}

namespace {

constexpr char kBusySign[] = "RollBusy";
// The controls that take no input while the window waits for the NVR.
const char* const kPlanInputs[] = {
    "CBSchemeList", "Rename", "SchemeDetailList", "SelAll", "PresidentTime", "CBPresidentTime", "Up", "Down", "Save",
    "Start",        "Stop"};

}  // namespace

bool CTvWallRollWnd::AskNvr(int lane, CNvrAsker::Question question) {
    if (m_pAsker && m_nAskerLane != lane) {
        m_pAsker.reset();
        for (; m_nAsksOut > 0; --m_nAsksOut) EndWait();
    }
    if (!m_pAsker) {
        m_pAsker = std::make_unique<CNvrAsker>(lane);
        m_nAskerLane = lane;
    }
    const bool asked = m_pAsker->Ask([this, question]() -> CNvrAsker::Answer {
        CNvrAsker::Answer answer = question();
        return [this, answer] {
            --m_nAsksOut;
            EndWait();
            if (answer) answer();
        };
    });
    if (!asked) {
        NcLogError("CTvWallRollWnd: a request for the wall NVR could not be asked\n");
        return false;
    }
    ++m_nAsksOut;
    BeginWait();
    return true;
}

void CTvWallRollWnd::BeginWait() {
    if (m_nWaits++ == 0) ShowWaiting(true);
}

void CTvWallRollWnd::EndWait() {
    if (m_nWaits == 0 || --m_nWaits > 0) return;
    ShowWaiting(false);
}

void CTvWallRollWnd::ShowWaiting(bool waiting) {
    if (CControlUI* sign = m_PaintManager.FindControl(kBusySign)) sign->SetVisible(waiting);
    for (const char* name : kPlanInputs)
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetEnabled(!waiting);
    if (!waiting) RestoreInputs();
}

void CTvWallRollWnd::CloseByButton(ITVDisp* tv) {
    if (auto* ev = dynamic_cast<IDispEvent*>(tv)) ev->UnSetWnd(reinterpret_cast<uintptr_t>(m_hWnd));
    CloseWith(2);
}

void CTvWallRollWnd::OnPlanButton(const std::string& name) {
    if (name == "closebtn" || name == "Close") {
        CloseByButton(Tv());
    } else if (name == "SelAll") {
        OnSelectAll();
    } else if (name == "Up" || name == "Down") {
        MoveSelected(name == "Up" ? -1 : 1);
    } else if (name == "Rename") {
        OpenRename();
    } else if (name == "Save") {
        SavePlan();
    } else if (name == "Start") {
        StartRoll();
    } else if (name == "Stop") {
        StopRoll();
    }
}

void CTvWallRollWnd::ShowRenamedItem(const std::string& name) {
    if (m_pRenameItem) m_pRenameItem->SetText(name.c_str());
    if (m_pPlans) m_pPlans->Invalidate();
}

LRESULT CTvWallRollWnd::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Answers still to come are dropped: the window takes no more of them.
    m_pAsker.reset();
    m_nAsksOut = 0;
    // The rename dialog goes now, while this window can still take its final message.
    if (CWindowWnd* rename = RenameWnd(); rename && rename->GetHWND()) ::DestroyWindow(rename->GetHWND());
    return CDialogBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void CTvWallRollWnd::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    if (m_fnClosed) m_fnClosed();
    delete this;
}
