// The synopsis page alone in a window of the given size, for the page's tests.
#pragma once

#include <cstring>
#include <string>
#include <utility>

#include "client/summary/video_summary_ui.h"
#include "client/uikit/wnd_base.h"

// Hosts one synopsis page in a plain window. The constructor writes the skin as markup for the
// given size, GetSkinFile hands over that text, and CreateControl makes the page from env_ when
// its tag comes up. Notifications before that are dropped.
class CSummaryPageTestWnd : public CWndBase {
public:
    CSummaryPageTestWnd(TSummaryViewEnv env, int width, int height)
        : env_(std::move(env)),
          skin_("<Window size=\"" + std::to_string(width) + "," + std::to_string(height) +
                "\"><VerticalLayout><VideoSummary name=\"VideoSummary\" /></VerticalLayout></Window>") {}
    // Destroyed here, not in the base, so messages sent on the way down still find env_ and skin_
    // alive.
    ~CSummaryPageTestWnd() override {
        if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    }
    const char* GetWindowClassName() const override { return "SummaryPageTestWnd"; }
    LPCSTR GetSkinFile() override { return skin_.c_str(); }
    CControlUI* CreateControl(const char* cls) override {
        if (std::strcmp(cls, CVideoSummaryUI::kTag) == 0) return view = new CVideoSummaryUI(env_, &m_PaintManager);
        return CWndBase::CreateControl(cls);
    }
    void Notify(TNotifyUI& msg) override {
        if (view) view->Notify(msg);
    }
    CPaintManagerUI& Manager() { return m_PaintManager; }
    CVideoSummaryUI* view = nullptr;

private:
    TSummaryViewEnv env_;
    std::string skin_;
};
