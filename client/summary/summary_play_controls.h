// The play information of the synopsis player reaches the page's controls on the UI
// thread: the player's feed thread leaves the latest record here and one posted message
// hands it over.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "client/summary/summary_player.h"

class CSummaryPlayInfoRelay : public ISummaryPlayInfo {
public:
    using ShowFn = std::function<void(const TSummaryPlayInfo&)>;
    explicit CSummaryPlayInfoRelay(ShowFn show);
    ~CSummaryPlayInfoRelay() override;
    bool Start();
    // Any thread.
    void OnPlayInfo(const TSummaryPlayInfo* info) override;

private:
    class CHandoverWnd;
    void Deliver();

    ShowFn m_show;
    std::unique_ptr<CHandoverWnd> m_pWnd;
    std::mutex m_mu;
    TSummaryPlayInfo m_tLast{};
    bool m_bPosted = false;
};

// The speed as the page shows it; empty for a speed it has no text for.
const char* SummarySpeedText(float speed);
