#include "client/intelligent/chart/wnd_chart.h"

#include <strings.h>

#include <bit>
#include <cstring>

#include "client/intelligent/chart/chart_layout.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"

namespace {

using FSetData = void (*)(CUIChartCtrl*, const std::vector<TEnvSample>&);

// The chart controls of the skin, in quantity order, and how each takes its list.
struct TChartSlot {
    const char* name;
    FSetData set;
};
constexpr TChartSlot kChartSlots[5] = {
    {"Temperature", [](CUIChartCtrl* c, const std::vector<TEnvSample>& l) { c->SetTemperatureData(l); }},
    {"Humidity", [](CUIChartCtrl* c, const std::vector<TEnvSample>& l) { c->SetHumidityData(l); }},
    {"PM25", [](CUIChartCtrl* c, const std::vector<TEnvSample>& l) { c->SetPm25Data(l); }},
    {"CO", [](CUIChartCtrl* c, const std::vector<TEnvSample>& l) { c->SetCoData(l); }},
    {"HCHO", [](CUIChartCtrl* c, const std::vector<TEnvSample>& l) { c->SetHchoData(l); }},
};

struct TSpanButton {
    const char* name;
    int span;
};
constexpr TSpanButton kSpanButtons[] = {{"T5", 1}, {"T10", 2}, {"T30", 3}, {"T60", 4}};

}  // namespace

uint8_t ChartMaskOfSensorKind(int kind) {
    static constexpr uint8_t kMasks[] = {0, 0x03, 0x04, 0x08, 0x10};
    return kind >= 1 && kind <= 4 ? kMasks[kind] : 0;
}

SIZE ChartWindowSize(uint8_t mask) {
    switch (std::popcount(unsigned(mask & 0x1F))) {
        case 1: return {350, 310};
        case 2: return {672, 310};
        case 3:
        case 4: return {672, 550};
        case 5: return {994, 550};
        default: return {28, 70};
    }
}

CControlUI* CWndChart::CreateControl(const char* tag) {
    if (std::strcmp(tag, "ChartControl") == 0) return new CUIChartCtrl;
    if (std::strcmp(tag, "ChartLayout") == 0) return new CUIChartLayout(m_byShowMask);
    return nullptr;
}

void CWndChart::OnFinalMessage(HWND hWnd) {
    if (m_env.closed) m_env.closed();
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

void CWndChart::SetDataSource(TChartEnv env) {
    m_env = std::move(env);
    UpdateTitle();
    Refresh();
}

LRESULT CWndChart::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_TIMER && wParam == TIMER_ID_CHART_REFRESH) {
        if (!s_bRefreshSlowed) {
            s_bRefreshSlowed = true;
            ::SetTimer(m_hWnd, TIMER_ID_CHART_REFRESH, kChartSlowRefreshMs, nullptr);
        }
        Refresh();
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CWndChart::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    UpdateTitle();
    bHandled = TRUE;
    return 0;
}

void CWndChart::Notify(TNotifyUI& msg) {
    if (msg.sType == uinotify::kPnWindowinit) {
        ::SetTimer(m_hWnd, TIMER_ID_CHART_REFRESH, kChartRefreshMs, nullptr);
        for (int i = 0; i < 5; ++i) {
            m_apCharts[i] = static_cast<CUIChartCtrl*>(m_PaintManager.FindControl(kChartSlots[i].name));
            if (m_apCharts[i] && !m_apCharts[i]->GetInterface("ChartControl")) m_apCharts[i] = nullptr;
            if (m_apCharts[i]) m_apCharts[i]->m_nSeries = i + 1;
        }
        UpdateTitle();
        Refresh();
        return;
    }
    if (msg.sType != uinotify::kBnClick || !msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (strcasecmp(name, "closebtn") == 0 || strcasecmp(name, "Cancel") == 0) {
        CloseWith(2);
        return;
    }
    for (const TSpanButton& b : kSpanButtons)
        if (name == b.name) SetTimeSpan(b.span);
}

void CWndChart::SetTimeSpan(int span) {
    for (CUIChartCtrl* chart : m_apCharts) {
        if (!chart) continue;
        chart->m_nTimeSpan = span;
        chart->Invalidate();
    }
}

void CWndChart::UpdateTitle() {
    const std::string title = m_env.channelTitle ? m_env.channelTitle() : std::string();
    std::string text = LangStr(410);
    if (!title.empty()) text += "-" + title;
    if (CControlUI* label = m_PaintManager.FindControl("title")) label->SetText(text.c_str());
}

void CWndChart::Refresh() {
    if (!m_env.samples) return;
    std::vector<TEnvSample> list;
    for (int i = 0; i < 5; ++i) {
        if (!m_apCharts[i]) continue;
        if (!m_env.samples(i + 1, &list)) {
            // The pane has gone: the charts keep what they show and the source is dropped.
            m_env.samples = nullptr;
            m_env.channelTitle = nullptr;
            return;
        }
        kChartSlots[i].set(m_apCharts[i], list);
    }
}
