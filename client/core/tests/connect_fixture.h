// Connecting NVRs of the data centre to the NVR simulator, with the results travelling to
// headless windows through the result path.
#pragma once

#include <arpa/inet.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "client/core/nc_msg_handle.h"
#include "client/core/tests/center_fixture.h"
#include "compat/win32/tests/test_support.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/nclib_app.h"
#include "testing/nvrsim/nvr_sim.h"

struct TGotMsg {
    HWND wnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Library messages reach either window, pass through m_handler and collect in m_got, where WaitFor
// looks for them while it pumps the message loop.
class ConnectTest : public CenterTest {
protected:
    void SetUp() override {
        CenterTest::SetUp();
        m_simPort = nvrsim::CNvrSim::Instance().Start();
        ASSERT_NE(m_simPort, 0);
        nvrsim::CNvrSim::Instance().Reset();
        m_handler = [this](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
            // The record is released here and the message is not collected. An lParam kept in
            // m_got may therefore point at a freed record; a test that needs the contents reads
            // them in m_onMsg.
            if (msg == WM_NC_FREE_MSG_BUF) {
                NcFreeMsgBuf(lp);
                return 0;
            }
            if (msg >= 5000 && msg < 6000) {
                if (m_onMsg) m_onMsg(hwnd, msg, wp, lp);
                m_got.push_back({hwnd, msg, wp, lp});
            }
            return DefWindowProcA(hwnd, msg, wp, lp);
        };
        m_main = win32test::MakeWindow(&m_handler);
        m_monitor = win32test::MakeWindow(&m_handler);
        m_path = std::make_unique<CNcResultPath>(m_main);
        m_center->SetMainWnd(m_main);
        OpenAsAdmin();
    }
    void TearDown() override {
        // GetAllNvrData is given no array size, so the array has room for the whole table.
        CNcNvrData* all[NC_NVR_TABLE_SIZE];
        int n = 0;
        m_center->GetAllNvrData(all, &n);
        for (int i = 0; i < n; ++i) NcLibDisconnectNvr(all[i]->m_byInsId);
        // Connections are ended first, then the result path goes while its window still exists,
        // then the windows. The base class comes last because it releases the centre used above.
        m_path.reset();
        for (HWND h : {m_main, m_monitor}) {
            // Destroying a window sends it further messages, so its user data is cleared
            // beforehand.
            SetWindowLongPtrA(h, GWLP_USERDATA, 0);
            DestroyWindow(h);
        }
        CenterTest::TearDown();
    }
    // Adds the NVR and registers both windows with its manager dispatcher.
    CNcNvrData* Add(TNvrInfo r) {
        uint16_t ins = 0;
        EXPECT_TRUE(m_center->NVRFuncAddNvr(&ins, &r));
        CNcNvrData* nvr = m_center->GetNvrData(ins);
        if (nvr && nvr->GetManagerDisp()) {
            nvr->GetManagerDisp()->SetWnd(reinterpret_cast<uintptr_t>(m_main));
            nvr->GetManagerDisp()->SetWnd(reinterpret_cast<uintptr_t>(m_monitor));
        }
        return nvr;
    }
    // Waits for message msg of the instance at the window.
    bool WaitFor(HWND wnd, UINT msg, uint16_t ins, TGotMsg* out, int ms = 30000) {
        return win32test::PumpUntil(
            [&] {
                // The search starts at the oldest message and removes nothing, so an earlier match
                // returns at once. Clear m_got before waiting for a repeat. The instance is the
                // upper part of wParam: 0x00030001 >> 16 is 3.
                for (const TGotMsg& g : m_got) {
                    if (g.wnd == wnd && g.msg == msg && (g.wParam >> 16) == ins) {
                        *out = g;
                        return true;
                    }
                }
                return false;
            },
            ms);
    }

    uint16_t m_simPort = 0;
    win32test::Handler m_handler;
    // Sees each library message while its record is still held (before the free message).
    std::function<void(HWND, UINT, WPARAM, LPARAM)> m_onMsg;
    HWND m_main = nullptr;
    HWND m_monitor = nullptr;
    std::unique_ptr<CNcResultPath> m_path;
    std::vector<TGotMsg> m_got;
};
