// The pop-up window of a live pane's environment charts: up to five charts of the pane's
// sample lists, refreshed from the pane every second (the first window of the program slows
// to every five seconds after its first refresh), with one time span for all of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/intelligent/chart/chart_ctrl.h"
#include "client/uikit/skin_files.h"
#include "client/uikit/dialog_base.h"

constexpr UINT TIMER_ID_CHART_REFRESH = 2000;
constexpr UINT kChartRefreshMs = 1000, kChartSlowRefreshMs = 5000;

// What the window asks of its opener. `samples` copies the pane's list of a quantity (1 to 5)
// and answers false once the pane is gone, after which the window stops asking.
struct TChartEnv {
    std::function<bool(int series, std::vector<TEnvSample>* list)> samples;
    std::function<std::string()> channelTitle;
    std::function<void()> closed;
};

class CWndChart : public CDialogBase {
public:
    CWndChart(CWindowWnd* owner, uint8_t showMask) : m_pOwner(owner), m_byShowMask(showMask) {}
    const char* GetWindowClassName() const override { return "WndChart"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinChart>(); }
    void OnFinalMessage(HWND hWnd) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(const char* pstrClass) override;

    // The data source: the pane whose samples are shown.
    void SetDataSource(TChartEnv env);
    bool HasDataSource() const { return static_cast<bool>(m_env.samples); }
    void SetTimeSpan(int span);
    void UpdateTitle();
    CUIChartCtrl* Chart(int series) const { return m_apCharts[series - 1]; }
    CWindowWnd* Owner() const { return m_pOwner; }
    // Set once the program's first chart window has slowed its refresh; later windows keep
    // refreshing every second.
    static inline bool s_bRefreshSlowed = false;

private:
    void Refresh();

    CUIChartCtrl* m_apCharts[5] = {};
    TChartEnv m_env;
    CWindowWnd* m_pOwner;
    uint8_t m_byShowMask;
};

// The show bits of a pane's sensor kind (1 temperature and humidity, 2 PM2.5, 3 CO, 4 HCHO);
// 0 for an unknown kind.
uint8_t ChartMaskOfSensorKind(int kind);
// The window size for the charts of a show mask.
SIZE ChartWindowSize(uint8_t showMask);
