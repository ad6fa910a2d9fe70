// One environment quantity of a live pane as a time curve over the last 5, 10, 30 or 60
// minutes (skin tag "ChartControl"). The owner copies the pane's samples in and sets the
// quantity and the span; the chart reads the clock at every paint, so it drifts left with time.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "compat/uitk/uitk.h"

struct TEnvSample {
    float value;
    int64_t time;  // seconds since 1970; 0 marks an empty sample
};

enum EChartSeries { kChartTemperature = 1, kChartHumidity, kChartPm25, kChartCo, kChartHcho };

class CUIChartCtrl : public CControlUI {
public:
    static constexpr int kWidth = 310, kHeight = 207;
    ~CUIChartCtrl() override;
    const char* GetClass() const override { return "UIChartCtrl"; }
    LPVOID GetInterface(const char* name) override;

    void SetTemperatureData(const std::vector<TEnvSample>& list) { SetData(kChartTemperature, list); }
    void SetHumidityData(const std::vector<TEnvSample>& list) { SetData(kChartHumidity, list); }
    void SetPm25Data(const std::vector<TEnvSample>& list) { SetData(kChartPm25, list); }
    void SetCoData(const std::vector<TEnvSample>& list) { SetData(kChartCo, list); }
    void SetHchoData(const std::vector<TEnvSample>& list) { SetData(kChartHcho, list); }
    const std::vector<TEnvSample>& Data(int series) const { return m_aLists[series - 1]; }

    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;
    // Draws the chart for the clock time `now` into a canvas of kWidth x kHeight.
    void Render(CUiCanvas* off, std::time_t now);

    // The top of the value scale for the largest visible value (PM2.5, CO and HCHO).
    static double ScaleTop(int series, double largest);

    int m_nSeries = kChartTemperature;
    int m_nTimeSpan = 1;  // 1 = 5 minutes, 2 = 10, 3 = 30, 4 = 60

private:
    void SetData(int series, const std::vector<TEnvSample>& list);
    void LoadImages();

    std::vector<TEnvSample> m_aLists[5];
    std::unique_ptr<TImageInfo> m_pTimeArrow, m_pValueArrow, m_pSpare;
    bool m_bImagesLoaded = false;
};
