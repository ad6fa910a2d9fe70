// The set-up both picture window tests share against a standalone nvrsim: the client core's
// picture handler in a small result window, reaching the window under test as the main
// window's snapshot or query window; the NVR's picture dispatcher and cache; what the
// window's environment takes of them; and the requests logged since the window opened.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "client/core/nclib_msg_handle.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/nclib_wm.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace pictest {

using PicWndFn = std::function<INcPictureWnd*()>;

class CPicTestFrame : public INcMainFrame, public INcMgmtWnds {
public:
    CPicTestFrame(PicWndFn snap, PicWndFn query) : m_fnSnap(std::move(snap)), m_fnQuery(std::move(query)) {}
    CNcLocalDataCenter* DataCenter() override { return nullptr; }
    void ShowInfoTips(const std::string&, bool) override {}
    void QueueEncListRefresh(UINT, WPARAM) override {}
    void MonitorWndsOnUserInfoChanged(WPARAM) override {}
    INcPictureWnd* PicSnapShotWnd() override { return m_fnSnap(); }
    INcPictureWnd* PicQueryWnd() override { return m_fnQuery(); }

private:
    PicWndFn m_fnSnap, m_fnQuery;
};

class CPicResultWnd : public uikittest::TestWnd {
public:
    CPicResultWnd(PicWndFn snap, PicWndFn query)
        : TestWnd("<Window size=\"10,10\"><VerticalLayout /></Window>"),
          m_frame(std::move(snap), std::move(query)),
          m_handler(&m_frame, &m_frame) {}
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg >= WM_NCLIB_GET_PIC_PAR_RES && uMsg < WM_NCLIB_GET_PIC_PAR_RES + 50)
            return m_handler.Handle(m_hWnd, uMsg, wParam, lParam);
        return TestWnd::HandleMessage(uMsg, wParam, lParam);
    }

private:
    CPicTestFrame m_frame;
    CNclibMsgPictureHandle m_handler;
};

class CPicWndTest : public corvane_test::CNvrSimClientTest {
protected:
    static constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE | WS_BORDER;
    // The window under test, as the main window knows it.
    virtual INcPictureWnd* SnapShotWnd() { return nullptr; }
    virtual INcPictureWnd* QueryWnd() { return nullptr; }

    void SetUp() override {
        CNvrSimClientTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        frame = std::make_unique<CPicResultWnd>([this] { return SnapShotWnd(); }, [this] { return QueryWnd(); });
        ASSERT_TRUE(frame->Open(0, 0, 10, 10));
        Pic()->SetWnd(reinterpret_cast<uintptr_t>(frame->GetHWND()));
    }
    void TearDown() override {
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        corvane::uitk::PumpMessages();
        if (ins && frame)
            if (IPicDisp* p = Pic()) p->UnSetWnd(reinterpret_cast<uintptr_t>(frame->GetHWND()));
        CNvrSimClientTest::TearDown();
        frame.reset();
    }
    IPicDisp* Pic() const {
        IManagerDisp* m = NcLibGetManagerDisp(ins);
        return m ? m->GetPicDisp() : nullptr;
    }
    CNCLibData* Lib() const { return Cfg() ? Cfg()->m_pcLibData : nullptr; }
    // The NVR's cache and dispatchers and the simulator's FTP port in a window's environment;
    // the requests from now on are the window's.
    template <class Env>
    void FillNvrEnv(Env& env) {
        const uint16_t i = ins;
        env.lib = [this](uint8_t) { return Lib(); };
        env.nvrDisp = [i](uint8_t) -> INVRDisp* {
            IManagerDisp* m = NcLibGetManagerDisp(i);
            return m ? m->GetNVRDisp() : nullptr;
        };
        env.picDisp = [this](uint8_t) { return Pic(); };
        env.wDefaultFtpPort = corvane_test::CNvrSimEnv::Get()->FtpPort();
        mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    }
    // The window's native window, shown.
    void ShowOpened(HWND wnd) {
        h = wnd;
        ASSERT_NE(h, nullptr);
        ::ShowWindow(h, SW_SHOW);
        corvane::uitk::PumpMessages();
    }
    std::vector<corvane_test::TLoggedRequest> Logged(uint16_t event) {
        std::vector<corvane_test::TLoggedRequest> out;
        const auto all = corvane_test::CNvrSimEnv::Get()->Requests();
        for (size_t k = mark; k < all.size(); ++k)
            if (all[k].wEvent == event) out.push_back(all[k]);
        return out;
    }

    std::unique_ptr<CPicResultWnd> frame;
    HWND h = nullptr;
    bool closed = false;
    size_t mark = 0;
};

}  // namespace pictest
