/*
 * Checks which calls to the data center's rights checks pass, which are refused and which refusals
 * show a message. The fixture adds one NVR and hooks the refusal box, so a message leaves its
 * number and style in m_shown and its text in m_texts. A test puts a user record or a local table
 * into that NVR, calls the checks and then compares the whole list. The order of the calls
 * therefore matters, and a refusal that should be silent shows up as a missing entry.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "client/core/tests/center_fixture.h"
#include "compat/uitk/paint_manager.h"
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
        // The lambda captures nothing and reaches the fixture through ctx, the second argument
        // given here. A null text is kept as "", since a std::string must not be built from null.
        m_center->SetRefusalBox(
            [](void* ctx, CTextNo text, const char* shown, uint32_t style) {
                static_cast<Rights*>(ctx)->m_shown.push_back({text.Number(), style});
                static_cast<Rights*>(ctx)->m_texts.push_back(shown ? shown : "");
            },
            this);
    }
    // Installs a user record in the NVR's library data. The type goes into the first reserved
    // byte, where the administrator check finds it, and the channel rights fill the table from
    // index 0 in the order given, which matters when a channel is listed twice.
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
    std::vector<std::string> m_texts;
};

TEST_F(Rights, AdministratorCheck) {
    EXPECT_TRUE(m_center->CheckNvrAdmin(120, true));     // no NVR: nothing to refuse against
    EXPECT_FALSE(m_center->CheckNvrAdmin(m_ins, true));  // no user record yet, no message
    EXPECT_TRUE(m_shown.empty());
    // Type 3 passes with a rights word of 0, while type 2 with the same word is refused.
    SetUser(3, 0);
    EXPECT_TRUE(m_center->CheckNvrAdmin(m_ins, true));
    SetUser(2, 0);
    // The last argument asks for the message: this refusal is silent, and only the next call adds
    // the 247 entry.
    EXPECT_FALSE(m_center->CheckNvrAdmin(m_ins, false));
    EXPECT_FALSE(m_center->CheckNvrAdmin(m_ins, true));
    EXPECT_EQ(m_shown, (std::vector<std::pair<int, uint32_t>>{{247, 0x2030}}));
}

TEST_F(Rights, NvrWideRightsByBit) {
    // 0x14 is 4 + 16, so 4 and 16 are held, while 1 and 64 share no bit with it.
    SetUser(2, 0x14);  // types 4 and 16
    EXPECT_TRUE(m_center->CheckNvrPri(true, m_ins, 4));
    EXPECT_TRUE(m_center->CheckNvrPri(true, m_ins, 16));
    EXPECT_FALSE(m_center->CheckNvrPri(true, m_ins, 1));
    EXPECT_FALSE(m_center->CheckNvrPri(true, m_ins, 64));
    // 3 is no single bit, and 0x14 holds neither 1 nor 2.
    EXPECT_FALSE(m_center->CheckNvrPri(true, m_ins, 3));
    // Type 4 passed for m_ins above but is refused for number 0. Four calls are refused here and
    // three messages are expected, so one refusal is silent.
    EXPECT_FALSE(m_center->CheckNvrPri(true, 0, 4));
    EXPECT_EQ(m_shown, (std::vector<std::pair<int, uint32_t>>{{248, 0x2030}, {254, 0x2030}, {255, 0x2030}}));
}

TEST_F(Rights, ChannelRightsUseTheLastEntryOfTheChannel) {
    // An entry starts with device, channel and rights bits. Channel 0 of device 1 is listed with 2
    // and then with 1: only the 1 counts, so type 1 passes and type 2 is refused. Merged entries
    // would give 3 and pass both.
    SetUser(2, 0, {{1, 0, 2, 0}, {1, 0, 1, 0}, {2, 3, 6, 0}});
    EXPECT_TRUE(m_center->CheckNvrChnPri(m_ins, 1, 0, 1, true));
    EXPECT_FALSE(m_center->CheckNvrChnPri(m_ins, 1, 0, 2, true));
    // The rights 6 are 4 + 2, so 4 passes and 8 does not.
    EXPECT_TRUE(m_center->CheckNvrChnPri(m_ins, 2, 3, 4, true));
    EXPECT_FALSE(m_center->CheckNvrChnPri(m_ins, 2, 3, 8, true));
    // A channel without an entry has no rights at all.
    EXPECT_FALSE(m_center->CheckNvrChnPri(m_ins, 5, 5, 4, true));
    EXPECT_EQ(m_shown, (std::vector<std::pair<int, uint32_t>>{{258, 0x2000}, {261, 0x2000}, {260, 0x2000}}));
}

TEST_F(Rights, LocalChannelTable) {
    // The first entry starts after an 8 byte head: bytes 8 and 9 match the 1 and 2 passed to the
    // check, and byte 12 holds the rights bits.
    uint8_t table[8 + 16 * 6] = {};
    table[8] = 1;
    table[9] = 2;
    table[12] = 0x05;  // bits 0 and 2
    m_nvr->m_pChnPriTable = table;
    EXPECT_TRUE(m_center->CheckLocalChnPri(m_ins, 1, 2, 271, true));
    EXPECT_TRUE(m_center->CheckLocalChnPri(m_ins, 1, 2, 272, true));
    EXPECT_FALSE(m_center->CheckLocalChnPri(m_ins, 1, 2, 274, true));
    // No entry matches 1 and 3, and false keeps this refusal silent.
    EXPECT_FALSE(m_center->CheckLocalChnPri(m_ins, 1, 3, 271, false));
    // With this head byte set, the call for 271 that passed above is refused, although the entry
    // itself is unchanged.
    table[1] = 1;
    EXPECT_FALSE(m_center->CheckLocalChnPri(m_ins, 1, 2, 271, true));
    // The NVR holds a plain pointer to an array on this test's stack, so it must be reset before
    // the array goes away.
    m_nvr->m_pChnPriTable = nullptr;
    EXPECT_EQ(m_shown, (std::vector<std::pair<int, uint32_t>>{{256, 0x2000}}));
}

// A playback refusal for a channel the cache knows names the channel in its text.
TEST_F(Rights, PlaybackRefusalNamesTheChannel) {
    corvane_test::CTempDir lang("rights_lang");
    static const char* const kFiles[10] = {
        "LangStringCn.xml",  "LangStringTw.xml",   "LangStringEn.xml",  "LangStringHe.xml",  "LangStringEku.xml",
        "LangStringTur.xml", "LangStringThai.xml", "LangStringCze.xml", "LangStringRus.xml", "LangStringFran.xml"};
    for (const char* file : kFiles) std::ofstream(lang.Path() / file) << "<Language></Language>\n";
    CPaintManagerUI::SetResourcePath((lang.Path().string() + "/").c_str());
    CPaintManagerUI::SetResourceZip("");
    // The strings are reached through static calls and outlive a test, so earlier ones are dropped
    // before loading.
    CPaintManagerUI::FreeLangStrings();
    ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
    // Both texts are loaded under index 3, the language selected below. Only 259 has a place for a
    // name.
    ASSERT_TRUE(CPaintManagerUI::LoadLangFile(
        "<Language><String num=\"259\" text=\"No playback of %s.\"/><String num=\"260\" text=\"No playback.\"/>"
        "</Language>",
        3));
    CPaintManagerUI::SetLanguage(3);
    // Channel 0 of device 1 in the cache (a channel record of 68 bytes, its name at byte 26).
    std::vector<uint8_t> rec(68, 0);
    rec[0] = 1;
    std::snprintf(reinterpret_cast<char*>(&rec[26]), 36, "Gate");
    rec[62] = 1;
    rec[67] = 0xC7;
    ASSERT_EQ(m_nvr->GetLibData()->UpdateEncChnList(rec.data(), static_cast<uint32_t>(rec.size())), 1);
    // The rights 3 are 1 + 2, so type 4 is refused. Channel 0 of device 1 is in the cache and gets
    // 259 with its name; device 2 is not, and gets 260 with an empty text.
    SetUser(2, 0, {{1, 0, 3, 0}});
    EXPECT_FALSE(m_center->CheckNvrChnPri(m_ins, 1, 0, 4, true));
    EXPECT_FALSE(m_center->CheckNvrChnPri(m_ins, 2, 0, 4, true));
    CPaintManagerUI::FreeLangStrings();
    EXPECT_EQ(m_shown, (std::vector<std::pair<int, uint32_t>>{{259, 0x2000}, {260, 0x2000}}));
    EXPECT_EQ(m_texts, (std::vector<std::string>{"No playback of Gate.", ""}));

    // A name that fills its 33 bytes is named without the fields that follow it.
    const std::string full(33, 'G');
    // The name takes bytes 26 to 58 and leaves no terminating zero. The letters put into bytes 59
    // to 61 would appear in the text if the name were read on to the next zero.
    std::memcpy(&rec[26], full.data(), full.size());
    rec[59] = 'x', rec[60] = 'y', rec[61] = 'z';
    ASSERT_EQ(m_nvr->GetLibData()->UpdateEncChnList(rec.data(), static_cast<uint32_t>(rec.size())), 1);
    // The strings were freed above, so they are loaded again for the second refusal.
    ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
    ASSERT_TRUE(
        CPaintManagerUI::LoadLangFile("<Language><String num=\"259\" text=\"No playback of %s.\"/></Language>", 3));
    CPaintManagerUI::SetLanguage(3);
    m_texts.clear();
    EXPECT_FALSE(m_center->CheckNvrChnPri(m_ins, 1, 0, 4, true));
    CPaintManagerUI::FreeLangStrings();
    EXPECT_EQ(m_texts, (std::vector<std::string>{"No playback of " + full + "."}));
}

}  // namespace
