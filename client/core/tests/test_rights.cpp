#include <gtest/gtest.h>

#include <vector>

#include "client/core/tests/center_fixture.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/user_records.h"

namespace {

class Rights : public CenterTest {
protected:
    void SetUp() override {
        CenterTest::SetUp();
        OpenAsAdmin();
        TNvrInfo r = Record("hall");
        ASSERT_TRUE(m_center->NVRFuncAddNvr(&m_ins, &r));
        m_nvr = m_center->GetNvrData(m_ins);
        ASSERT_NE(m_nvr->GetLibData(), nullptr);
        m_center->SetRefusalBox(
            [](void* ctx, int id, const char*, uint32_t style) {
                static_cast<Rights*>(ctx)->m_shown.push_back({id, style});
            },
            this);
    }
    void SetUser(uint8_t type, uint16_t nvrPri, std::vector<TNvrChnPri> chn = {}) {
        TNvrUserInfo u;
        u.UserId = 2;
        std::strcpy(u.szUserName, "op");
        u.wNvrPri = nvrPri;
        for (size_t i = 0; i < chn.size(); ++i) u.aChnPri[i] = chn[i];
        u.abyReserved3[0] = type;
        m_nvr->GetLibData()->SetLoginUserInfo(u);
    }
    uint16_t m_ins = 0;
    CNcNvrData* m_nvr = nullptr;
    std::vector<std::pair<int, uint32_t>> m_shown;
};

TEST_F(Rights, AdministratorCheck) {
    EXPECT_TRUE(m_center->CheckNvrAdmin(120, true));     // no NVR: nothing to refuse against
    EXPECT_FALSE(m_center->CheckNvrAdmin(m_ins, true));  // no user record yet, no message
    EXPECT_TRUE(m_shown.empty());
    SetUser(3, 0);
    EXPECT_TRUE(m_center->CheckNvrAdmin(m_ins, true));
    SetUser(2, 0);
    EXPECT_FALSE(m_center->CheckNvrAdmin(m_ins, false));
    EXPECT_FALSE(m_center->CheckNvrAdmin(m_ins, true));
    EXPECT_EQ(m_shown, (std::vector<std::pair<int, uint32_t>>{{247, 0x2030}}));
}

TEST_F(Rights, NvrWideRightsByBit) {
    SetUser(2, 0x14);  // types 4 and 16
    EXPECT_TRUE(m_center->CheckNvrPri(true, m_ins, 4));
    EXPECT_TRUE(m_center->CheckNvrPri(true, m_ins, 16));
    EXPECT_FALSE(m_center->CheckNvrPri(true, m_ins, 1));
    EXPECT_FALSE(m_center->CheckNvrPri(true, m_ins, 64));
    EXPECT_FALSE(m_center->CheckNvrPri(true, m_ins, 3));
    EXPECT_FALSE(m_center->CheckNvrPri(true, 0, 4));
    EXPECT_EQ(m_shown, (std::vector<std::pair<int, uint32_t>>{{248, 0x2030}, {254, 0x2030}, {255, 0x2030}}));
}

TEST_F(Rights, ChannelRightsUseTheLastEntryOfTheChannel) {
    SetUser(2, 0, {{1, 0, 2, 0}, {1, 0, 1, 0}, {2, 3, 6, 0}});
    EXPECT_TRUE(m_center->CheckNvrChnPri(m_ins, 1, 0, 1, true));
    EXPECT_FALSE(m_center->CheckNvrChnPri(m_ins, 1, 0, 2, true));
    EXPECT_TRUE(m_center->CheckNvrChnPri(m_ins, 2, 3, 4, true));
    EXPECT_FALSE(m_center->CheckNvrChnPri(m_ins, 2, 3, 8, true));
    EXPECT_FALSE(m_center->CheckNvrChnPri(m_ins, 5, 5, 4, true));
    EXPECT_EQ(m_shown, (std::vector<std::pair<int, uint32_t>>{{258, 0x2000}, {261, 0x2000}, {260, 0x2000}}));
}

TEST_F(Rights, LocalChannelTable) {
    uint8_t table[8 + 16 * 6] = {};
    table[8] = 1;
    table[9] = 2;
    table[12] = 0x05;  // bits 0 and 2
    m_nvr->m_pChnPriTable = table;
    EXPECT_TRUE(m_center->CheckLocalChnPri(m_ins, 1, 2, 271, true));
    EXPECT_TRUE(m_center->CheckLocalChnPri(m_ins, 1, 2, 272, true));
    EXPECT_FALSE(m_center->CheckLocalChnPri(m_ins, 1, 2, 274, true));
    EXPECT_FALSE(m_center->CheckLocalChnPri(m_ins, 1, 3, 271, false));
    table[1] = 1;
    EXPECT_FALSE(m_center->CheckLocalChnPri(m_ins, 1, 2, 271, true));
    m_nvr->m_pChnPriTable = nullptr;
    EXPECT_EQ(m_shown, (std::vector<std::pair<int, uint32_t>>{{256, 0x2000}}));
}

}  // namespace
