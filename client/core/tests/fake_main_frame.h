// The main window of the handler tests: it gives the data centre it was made with and does
// nothing else, until a test overrides what it watches.
#ifndef CLIENT_CORE_TESTS_FAKE_MAIN_FRAME_H
#define CLIENT_CORE_TESTS_FAKE_MAIN_FRAME_H

#include <string>

#include "client/core/nclib_msg_handle.h"

class CFakeMainFrame : public INcMainFrame {
public:
    explicit CFakeMainFrame(CNcLocalDataCenter* dc = nullptr) : m_dc(dc) {}
    CNcLocalDataCenter* DataCenter() override { return m_dc; }
    void ShowInfoTips(const std::string&, bool) override {}
    void QueueEncListRefresh(UINT, WPARAM) override {}
    void MonitorWndsOnUserInfoChanged(WPARAM) override {}

    CNcLocalDataCenter* m_dc;
};

// A live page that does nothing, for the tests that watch some of its calls.
class CFakeLiveSink : public INcLiveSink {
public:
    INcLivePane* MonitorWndsFindPane(int) override { return nullptr; }
    void OnStartBroadcastRes(WPARAM, LPARAM) override {}
    void OnStopBroadcastRes(LPARAM, int) override {}
    INcCallWnd* MonitorWndsFindPlayWnd(uint16_t, uint8_t, uint8_t, bool) override { return nullptr; }
    void PopPendingCall(bool) override {}
    void MonitorWndsOnBroadcastEnd(uint16_t) override {}
    void MonitorWndsOnCutLineNty(WPARAM) override {}
};

// A TV-wall page that does nothing, for the tests that watch some of its calls.
class CFakeTvWallSink : public INcTvWallSink {
public:
    void OnTvWallSchemeSavedNty(LPARAM) override {}
    bool HasTvWallBody() override { return false; }
    void TvWallOnSaveSchemeRes(WPARAM, LPARAM) override {}
    void TvWallOnLoginAuthorizedNty(WPARAM, LPARAM) override {}
    int CurrentTvWallScheme() override { return -1; }
    void OnTvWallSchemeStopNtf() override {}
    void OnTvWallSchemeLoadNtf() override {}
    void RebuildTvWallNvrTree(uint16_t) override {}
    void RebuildNvrDevTree(uint16_t) override {}
};

#endif
