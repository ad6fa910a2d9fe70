// The device level under an NVR: the three orders, node keys, pictures, record states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/monitor/enc_list_order.h"

namespace {

TEncEntry Reg(uint8_t id, const char* name, uint8_t chn) { return {id, name, true, chn}; }
TEncEntry Unreg(uint8_t id, const char* name) { return {id, name, false, 0}; }

std::vector<std::string> Names(const std::vector<TEncEntry>& e, const std::vector<int>& order) {
    std::vector<std::string> out;
    for (int i : order) out.push_back(e[i].name + "#" + std::to_string(e[i].devId));
    return out;
}

TEST(EncListOrder, NameOrderIsByteOrderWithDuplicatesTogether) {
    std::vector<TEncEntry> e = {Reg(1, "cam1", 1),  Reg(2, "Gate", 2), Reg(3, "Cam9", 3),
                                Reg(4, "Cam10", 4), Reg(5, "Gate", 5), Reg(6, "Zed", 6)};
    EXPECT_EQ(Names(e, OrderEncByName(e)),
              (std::vector<std::string>{"Cam10#4", "Cam9#3", "Gate#2", "Gate#5", "Zed#6", "cam1#1"}));
}

TEST(EncListOrder, DevIdOrderAscending) {
    std::vector<TEncEntry> e = {Reg(9, "a", 1), Unreg(3, "b"), Reg(128, "c", 2), Reg(1, "d", 3)};
    EXPECT_EQ(OrderEncByDevId(e), (std::vector<int>{3, 1, 0, 2}));
}

TEST(EncListOrder, ChnNoOrderRegisteredFirstThenUnregisteredKeys) {
    std::vector<TEncEntry> e = {Unreg(9, "Gate"), Reg(1, "x", 7), Unreg(7, ""),     Unreg(3, "Gate"),
                                Reg(2, "y", 2),   Unreg(5, ""),   Unreg(4, "Bolt"), Unreg(6, "alpha")};
    // Keys: "gate9", "  7", "gate3", "  5", "Bolt" (unique, case kept), "alpha".
    EXPECT_EQ(Names(e, OrderEncByChnNo(e)),
              (std::vector<std::string>{"y#2", "x#1", "#5", "#7", "Bolt#4", "alpha#6", "Gate#3", "Gate#9"}));
}

TEST(EncListOrder, EqualKeysKeepBothDevices) {
    // "Gate" twice gives the key "gate1" for id 1, the same as a unique device named "gate1".
    std::vector<TEncEntry> e = {Unreg(1, "Gate"), Unreg(2, "gate1"), Unreg(9, "Gate")};
    auto order = OrderEncByChnNo(e);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(EncListOrder, SortTypeTable) {
    const std::pair<int, EEncOrder> cases[] = {{0, EEncOrder::Name},  {1, EEncOrder::ChnNo}, {2, EEncOrder::DevId},
                                               {3, EEncOrder::ChnNo}, {7, EEncOrder::ChnNo}, {-1, EEncOrder::ChnNo}};
    for (auto [type, order] : cases) EXPECT_EQ(EncOrderFromSortType(type), order) << type;
}

TEST(EncListOrder, NodeKeyLayout) {
    EXPECT_EQ(MakeEncNodeKey(ENC_KEY_ONLINE, 3, 17, 1), 0x08031101u);
    EXPECT_EQ(MakeEncNodeKey(ENC_KEY_OFFLINE, 128, 5, 255), 0x068005FFu);
    EXPECT_EQ(MakeGroupChnKey(2, 4, 0), 0x06020400u);
}

TEST(EncListOrder, ImageTable) {
    struct Case {
        TEncLook look;
        int res;
    };
    const Case cases[] = {
        {{false, false, false, false, false}, 391}, {{false, true, true, true, true}, 618},
        {{true, false, true, true, false}, 386},    {{true, false, false, false, true}, 621},
        {{true, true, true, false, false}, 387},    {{true, true, true, false, true}, 620},
        {{true, true, false, false, false}, 454},   {{true, true, false, false, true}, 616},
        {{true, true, true, true, false}, 390},     {{true, true, true, true, true}, 614},
        {{true, true, false, true, false}, 453},    {{true, true, false, true, true}, 615},
    };
    for (const auto& c : cases) EXPECT_EQ(EncNodeImageRes(c.look), c.res) << c.res;
    EXPECT_EQ(ResImageText(615), "res='615' restype='png'");
}

TEST(EncListOrder, RecordStatesAndNvrIcons) {
    EXPECT_EQ(RecordIconStateFromParam(0), 1);
    EXPECT_EQ(RecordIconStateFromParam(1), 3);
    EXPECT_EQ(RecordIconStateFromParam(2), 2);
    EXPECT_EQ(RecordIconStateFromParam(0xFF), 0);
    EXPECT_STREQ(NvrConnectedIcon(0, 0), "monitor_icon_nvr_login_local.png");
    EXPECT_STREQ(NvrConnectedIcon(0, 2), "monitor_icon_nvr_login_local_broadcast.png");
    EXPECT_STREQ(NvrConnectedIcon(1, 1), "monitor_icon_nvr_login_remote.png");
    EXPECT_STREQ(NvrConnectedIcon(1, 2), "monitor_icon_nvr_login_remote_broadcast.png");
    EXPECT_STREQ(NvrConnectedIcon(3, 0), "");
}

}  // namespace
