// The alias table: hash, slot mask, overflow chains, removal with shifting.
#include <cstring>

#include "platform/osp/tests/osp_test_support.h"

using namespace osptest;

namespace {
class AliasIns : public CInstance {
public:
    void InstanceEntry(CMessage*) override {}
    int Set(const char* a) { return SetAlias(a, static_cast<u8>(strlen(a))); }
};
using App10 = zTemplate<AliasIns, 10, CAppNoData, 20>;

struct AliasTest : ::testing::Test {
    App10* app = Keep(new App10());
    void SetUp() override { ASSERT_EQ(app->CreateApp("alias10", 200, 100, 50), 0); }
    void TearDown() override { app->QuitApp(); }  // the object stays: its task may still run
    CInstance* Find(const char* a) { return app->FindInstByAlias(a, static_cast<u8>(strlen(a))); }
};
}  // namespace

TEST(OspAlias, HashOfAbc) {
    EXPECT_EQ(COspAliasTable::Hash("abc", 3), 166);
    EXPECT_EQ(166 & (256 - 1), 166);
    EXPECT_EQ(166 & (10 - 1), 0);
}

TEST_F(AliasTest, TenInstancesHoldFourteenAliasesThroughOverflow) {
    char name[8];
    int ok = 0;
    for (int i = 0; i < 10; i++) {
        snprintf(name, sizeof name, "a%d", i);
        if (app->instances[i].SetAlias(name, static_cast<u8>(strlen(name))) == 0) ok++;
    }
    EXPECT_EQ(ok, 10);
    // Only main entries 0, 1, 8 and 9 are reachable with N = 10.
    for (u32 s = 0; s < 10; s++) {
        bool reachable = s == 0 || s == 1 || s == 8 || s == 9;
        if (!reachable) {
            EXPECT_EQ(app->mainAlias[s].insid, 0xffff) << s;
        }
    }
    for (int i = 0; i < 10; i++) {
        snprintf(name, sizeof name, "a%d", i);
        EXPECT_EQ(Find(name), &app->instances[i]) << name;
    }
}

TEST_F(AliasTest, TableIsFullAfterFourteenEntries) {
    // Old entries stay in the table when an instance takes a new alias.
    // One alias for each reachable main slot first, then ten more.
    std::vector<std::string> names;
    for (u32 slot : {0u, 1u, 8u, 9u})
        for (int i = 0;; i++) {
            std::string a = "s" + std::to_string(i);
            if ((COspAliasTable::Hash(a.c_str(), static_cast<u8>(a.size())) & 9) == slot) {
                names.push_back(a);
                break;
            }
        }
    for (int i = 0; i < 10; i++) names.push_back("z" + std::to_string(i));
    for (size_t k = 0; k < names.size(); k++)
        EXPECT_EQ(app->SetInstAlias(static_cast<u16>(k % 10 + 1), names[k].c_str(), static_cast<u8>(names[k].size())),
                  1)
            << k;
    EXPECT_EQ(app->GetOverflowCount(), 10u);
    EXPECT_EQ(app->SetInstAlias(1, "full", 4), 0);
}

TEST_F(AliasTest, DuplicateAliasIsRefusedWithFive) {
    EXPECT_EQ(app->instances[0].Set("cam1"), 0);
    EXPECT_EQ(app->instances[1].Set("cam1"), 5);
    EXPECT_EQ(app->instances[1].GetAliasLen(), 0);
    EXPECT_EQ(app->instances[2].Set(std::string(21, 'x').c_str()), 1);  // longer than L
}

TEST_F(AliasTest, ClearingMainEntryShiftsTheChain) {
    // Three aliases of one slot: find three that hash to slot 0.
    std::vector<std::string> same;
    for (int i = 0; same.size() < 3 && i < 10000; i++) {
        std::string a = "k" + std::to_string(i);
        if ((COspAliasTable::Hash(a.c_str(), static_cast<u8>(a.size())) & 9) == 0) same.push_back(a);
    }
    ASSERT_EQ(same.size(), 3u);
    for (int i = 0; i < 3; i++) ASSERT_EQ(app->instances[i].Set(same[i].c_str()), 0);
    u32 overflow = app->GetOverflowCount();
    app->instances[0].DeleteAlias();
    EXPECT_EQ(app->GetOverflowCount(), overflow - 1);
    EXPECT_EQ(Find(same[0].c_str()), nullptr);
    EXPECT_EQ(Find(same[1].c_str()), &app->instances[1]);
    EXPECT_EQ(Find(same[2].c_str()), &app->instances[2]);
    EXPECT_EQ(app->mainAlias[0].insid, 2);
}
