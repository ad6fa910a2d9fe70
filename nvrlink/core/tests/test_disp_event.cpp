// The dispatch event base: its window registry, the items it hands to the library's sink,
// and the trace line of messages sent to the windows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// Drives the dispatch event base through a minimal subclass and watches what it hands to
// NcLibMsgSink. A test registers windows with SetWnd, calls PostToGui or SendToGui, and then reads
// the recorded items from g_vItems. The sink is a plain function pointer, so its recordings and
// its chosen result live in globals that SetUp resets before each test. SetUp must also attach the
// instance config, whose id and closing state shape the outcome of a send.
class CProbeDisp : public IDispEvent {
public:
    int HandleEvent(uint16_t, CNvrMsg*) override { return 0; }
    void RegAllEvent() override {}
    ~CProbeDisp() override {
        // This body runs before the base destructor, which therefore finds an empty registry even
        // when a failed assertion left windows registered.
        for (uintptr_t& w : m_ahWnds) w = 0;
    }
};

std::vector<TMsgItemNode> g_vItems;
int g_nSinkResult = 0;
int Sink(TMsgItemNode* item) {
    // Copies the item itself, but dwLParam stays the address the caller passed. The result follows
    // the sink's convention: 0 means taken, anything else refused.
    g_vItems.push_back(*item);
    return g_nSinkResult;
}

class DispEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Id 7 is what the tests expect in the upper 16 bits of every wParam.
        m_tInfo.wInsId = 7;
        m_pCfg = std::make_unique<CNCInsCfg>(&m_tInfo);
        disp.m_pInsCfg = m_pCfg.get();
        // The sink is global to the process, so the previous one is kept and put back in TearDown.
        m_pSink = NcLibMsgSink;
        NcLibMsgSink = &Sink;
        g_vItems.clear();
        g_nSinkResult = 0;
    }
    void TearDown() override {
        disp.m_pInsCfg = nullptr;
        NcLibMsgSink = m_pSink;
    }
    // Declared before m_pCfg, which is built from its address; members are destroyed in reverse
    // order, so the record outlives the config.
    TNcConInfo m_tInfo{};
    std::unique_ptr<CNCInsCfg> m_pCfg;
    TNcLibMsgSink m_pSink = nullptr;
    CProbeDisp disp;
};

}  // namespace

TEST_F(DispEventTest, WindowRegistry) {
    // 0 marks a free entry and so cannot be registered as a window.
    EXPECT_EQ(disp.SetWnd(0), 0);
    for (uintptr_t w : {0xA1u, 0xB2u, 0xC3u}) ASSERT_EQ(disp.SetWnd(w), 1);
    ASSERT_EQ(disp.SetWnd(0xA1), 1);  // registered once only
    EXPECT_EQ(disp.m_ahWnds[3], 0u);
    ASSERT_EQ(disp.UnSetWnd(0xA1), 1);
    EXPECT_EQ(disp.UnSetWnd(0xA1), 0);
    ASSERT_EQ(disp.SetWnd(0xD4), 1);  // takes the lowest free entry, and is delivered first
    ASSERT_EQ(disp.PostToGui(5001, 0, 0), 1);
    ASSERT_EQ(g_vItems.size(), 1u);
    EXPECT_EQ(g_vItems[0].ahWnd[0], 0xD4u);
    EXPECT_EQ(g_vItems[0].ahWnd[1], 0xB2u);
    // 0xD4, 0xB2 and 0xC3 are registered at this point, so 29 more fill all 32 entries.
    for (uintptr_t w = 0x100; w < 0x100 + 29; w++) ASSERT_EQ(disp.SetWnd(w), 1) << w;
    EXPECT_EQ(disp.SetWnd(0x999), 0);  // the 33rd window
    EXPECT_EQ(disp.UnSetWnd(0x999), 0);
}

TEST_F(DispEventTest, ItemsHandedToTheSink) {
    ASSERT_EQ(disp.SetWnd(0x11), 1);
    ASSERT_EQ(disp.PostToGui(5053, 0x12345, 22, 3, 4), 1);
    const char text[] = "abc";
    ASSERT_EQ(disp.SendToGui(5115, 0, text, 3, 5, 6), 1);
    ASSERT_EQ(g_vItems.size(), 2u);
    const TMsgItemNode& post = g_vItems[0];
    EXPECT_EQ(post.wMsgId, 5053);
    // Only the low 16 bits of the caller's value survive: 0x12345 becomes 0x2345, and with
    // instance 7 above it the item carries 0x00072345.
    EXPECT_EQ(post.dwWParam, (7u << 16) | 0x2345u);
    EXPECT_EQ(post.dwLParam, 22u);
    EXPECT_EQ(post.wSendMode, MSG_MODE_POST);
    EXPECT_EQ(post.wBufLen, 0);
    EXPECT_EQ(post.wCtxValue, 3);
    EXPECT_EQ(post.wCtxResult, 4);
    EXPECT_EQ(post.ahWnd[0], 0x11u);
    const TMsgItemNode& send = g_vItems[1];
    EXPECT_EQ(send.wSendMode, MSG_MODE_SEND);
    // The item carries the caller's own address, not a copy; the text has to stay valid until the
    // sink has dealt with it.
    EXPECT_EQ(send.dwLParam, reinterpret_cast<uintptr_t>(text));
    EXPECT_EQ(send.wBufLen, 3);
    EXPECT_EQ(send.dwReserved, 0u);

    g_nSinkResult = 1;  // the sink could not take it
    EXPECT_EQ(disp.PostToGui(5053, 0, 0), 0);
    g_nSinkResult = 0;
    // While the instance is closing, both calls fail before the sink is reached.
    m_pCfg->SetClosing(true);
    EXPECT_EQ(disp.PostToGui(5053, 0, 0), 0);
    EXPECT_EQ(disp.SendToGui(5115, 0, text, 3), 0);
    m_pCfg->SetClosing(false);
    NcLibMsgSink = nullptr;
    EXPECT_EQ(disp.PostToGui(5053, 0, 0), 0);
    // Two accepted items plus the one refused through g_nSinkResult; the calls made while closing
    // or without a sink add nothing.
    EXPECT_EQ(g_vItems.size(), 3u);  // only the refused one reached the sink
    ASSERT_EQ(disp.UnSetWnd(0x11), 1);
}

TEST_F(DispEventTest, TraceLineOfMessagesToTheWindows) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("dispevent_" + std::to_string(getpid()));
    fs::create_directories(dir);
    NcLibSetLogDir(dir.c_str());
    uint8_t level = g_byNcLogLevel;
    uint32_t file = g_bNcLogFile, mask = g_dwNcLibPrintMask;
    g_byNcLogLevel = NCLOG_EVENT;
    g_bNcLogFile = 1;
    ASSERT_EQ(disp.SetWnd(0x11), 1);
    ASSERT_EQ(disp.SetWnd(0x22), 1);

    // 0xFB is every bit of the low byte except 0x04, which shows that this one bit decides about
    // the line.
    g_dwNcLibPrintMask = 0xFB;  // without 0x04: no line
    ASSERT_EQ(disp.PostToGui(5001, 1, 2), 1);
    g_dwNcLibPrintMask = 0x04;
    ASSERT_EQ(disp.PostToGui(5001, 0x12345, 9), 1);
    ASSERT_EQ(disp.SendToGui(5001, 3, nullptr, 0), 1);

    std::ifstream f(dir / "gui.log", std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    std::string log = s.str();
    // The trace shows the caller's full wParam, 0x12345 = 74565, without the cut to 16 bits and
    // the instance id that the item gets.
    EXPECT_NE(log.find("[Event] [P2GUI]: WM_NCLIB_CONNECTNVR_NTY(5001)WND:00000011/00000022 W:74565 L:9\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[Event] [S2GUI]: WM_NCLIB_CONNECTNVR_NTY(5001)WND:00000011/00000022 W:3 L:0\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("W:1 L:2"), std::string::npos) << log;

    g_byNcLogLevel = level;
    g_bNcLogFile = file;
    g_dwNcLibPrintMask = mask;
    NcLibSetLogDir(getenv("CORVANE_TEST_LOG_DIR"));  // the test's own log folder again
    fs::remove_all(dir);
    disp.UnSetWnd(0x11);
    disp.UnSetWnd(0x22);
}
