// The traffic-rule window and the NAT port editor on the headless back end: the rules shown
// from the record (rows of rules that are off disabled), the record collected on OK with its
// addresses in network order and its other bytes as they came, and the port editor's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <memory>

#include "client/nvrmgmt/sysmgr/dlg_net_design_rules.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;
using namespace net_rules;

class NetDesignRules : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins(3));
    }
    void TearDown() override {
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
        UikitTest::TearDown();
    }
    void Retype(const char* edit, const char* text) {
        ASSERT_TRUE(ua::Click(h, edit)) << edit;
        ua::PressKey(VK_END);
        for (int i = 0; i < 12; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    HWND h = nullptr;
};

TEST_F(NetDesignRules, RulesShowFromTheRecordAndOkCollectsThem) {
    CDlgNetDesignRules wnd;
    // Every byte the window does not show carries a pattern that must come back unchanged.
    for (size_t i = 0; i < kRecordLen; ++i) wnd.m_tNetClassCfg[i] = uint8_t(i * 3);
    for (size_t n = 0; n < kRules; ++n) std::memset(wnd.m_tNetClassCfg + kRulesAt + n * kRuleLen, 0, 28);
    // Rule 1 on, rate 100, ceiling 200, source 10.0.0.1:554; rule 2 off.
    uint8_t* r1 = wnd.m_tNetClassCfg + kRulesAt;
    r1[kOnAt] = 1;
    r1[kRateAt] = 100;
    r1[kCeilAt] = 200;
    const uint8_t src[4] = {10, 0, 0, 1};
    std::memcpy(r1 + kSrcIpAt, src, 4);
    r1[kSrcPortAt] = 0x2A;
    r1[kSrcPortAt + 1] = 0x02;
    uint8_t before[kRecordLen];
    std::memcpy(before, wnd.m_tNetClassCfg, kRecordLen);
    h = wnd.Create(nullptr, "DlgNetDesignRules", WS_POPUP | WS_VISIBLE, 0, 0, 0, 900, 420);
    ASSERT_NE(h, nullptr);
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "NetRate1"), "100");
    EXPECT_EQ(ua::GetText(h, "SrcPort1"), "554");
    EXPECT_TRUE(ua::IsEnabled(h, "NetRate1"));
    EXPECT_FALSE(ua::IsEnabled(h, "NetRate2"));  // off at opening: shown, but disabled
    EXPECT_FALSE(ua::IsEnabled(h, "DstIp2"));
    // OK without a change keeps the record and reports no change.
    wnd.CollectRules();
    EXPECT_FALSE(wnd.m_bModified);
    EXPECT_EQ(std::memcmp(before, wnd.m_tNetClassCfg, kRecordLen), 0);

    // Rule 7 follows its check box at once, as rule 1 does.
    const bool on7 = ua::IsEnabled(h, "NetRate7");
    ASSERT_TRUE(ua::Click(h, "NetClassCfgOpen7"));
    EXPECT_NE(ua::IsEnabled(h, "NetRate7"), on7);
    Retype("NetRate1", "1500");
    ASSERT_TRUE(ua::Click(h, "designrulesok"));
    ua::PumpMessages();
    EXPECT_TRUE(wnd.m_bModified);
    EXPECT_EQ(r1[kRateAt] | r1[kRateAt + 1] << 8, 1500);
    EXPECT_EQ(std::memcmp(r1 + kSrcIpAt, src, 4), 0);
    EXPECT_EQ(std::memcmp(wnd.m_tNetClassCfg, before, kRulesAt), 0);  // the header as it came
    EXPECT_EQ(std::memcmp(r1 + 28, before + kRulesAt + 28, 16), 0);
}

TEST_F(NetDesignRules, TheNatPortEditorReturnsTheMappedPortAndThePortOnlyWhereItMayChange) {
    const struct {
        bool editable;
        const char* mapped;
        int32_t newPort, newMap;
    } kCases[] = {{false, "8081", 0, 8081},
                  {true, "8081", 6036, 8081},
                  {false, "", 0, 0},
                  {false, "8x0y8z1", 0, 8081}};  // letters are not taken
    for (const auto& c : kCases) {
        auto wnd = std::make_unique<CDlgNatPortEdit>();
        wnd->m_nPort = 6036;
        wnd->m_nMapPort = 7000;
        wnd->m_bPortEditable = c.editable;
        h = wnd->Create(nullptr, "EditNatPort", WS_POPUP | WS_VISIBLE, 0, 0, 0, 400, 170);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
        EXPECT_EQ(ua::GetText(h, "NatPortEdit"), "6036");
        EXPECT_EQ(ua::IsEnabled(h, "NatPortEdit"), c.editable);
        Retype("NatMappingPortEdit", c.mapped);
        ASSERT_TRUE(ua::Click(h, "NatPortSaveBtn"));
        ua::PumpMessages();
        EXPECT_EQ(wnd->m_nNewPort, c.newPort);
        EXPECT_EQ(wnd->m_nNewMapPort, c.newMap);
        if (::IsWindow(h)) ::DestroyWindow(h);
        h = nullptr;
        ua::PumpMessages();
    }
}

// A port above 65535 would reach the NVR cut to 16 bits: it is refused beside its field, the
// window stays, and the highest port is then taken.
TEST_F(NetDesignRules, TheNatPortEditorRefusesAPortAboveTheHighest) {
    char said[512];
    std::snprintf(said, sizeof said, LangStr(29059), 0, 65535);
    const struct {
        const char* field;
        bool editable;
    } kCases[] = {{"NatMappingPortEdit", false}, {"NatMappingPortEdit", true}, {"NatPortEdit", true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.field);
        auto wnd = std::make_unique<CDlgNatPortEdit>();
        wnd->m_nPort = 6036;
        wnd->m_nMapPort = 7000;
        wnd->m_bPortEditable = c.editable;
        h = wnd->Create(nullptr, "EditNatPort", WS_POPUP | WS_VISIBLE, 0, 0, 0, 400, 170);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
        Retype(c.field, "70000");
        ASSERT_TRUE(ua::Click(h, "NatPortSaveBtn"));
        ua::PumpMessages();
        EXPECT_TRUE(::IsWindow(h));
        EXPECT_TRUE(ua::IsVisible(h, "Animate_tip"));
        std::string tip = ua::GetText(h, "Animate_tip");
        tip.erase(std::remove(tip.begin(), tip.end(), '\n'), tip.end());
        EXPECT_NE(tip.find(said), std::string::npos) << tip;
        EXPECT_EQ(wnd->m_nNewMapPort, 0);
        EXPECT_EQ(wnd->m_nNewPort, 0);
        Retype(c.field, "65535");
        ASSERT_TRUE(ua::Click(h, "NatPortSaveBtn"));
        ua::PumpMessages();
        EXPECT_EQ(std::string(c.field) == "NatPortEdit" ? wnd->m_nNewPort : wnd->m_nNewMapPort, 65535);
        if (::IsWindow(h)) ::DestroyWindow(h);
        h = nullptr;
        ua::PumpMessages();
    }
}

}  // namespace
