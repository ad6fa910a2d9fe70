// The device tree control: row placement, folding, counting and removal of subtrees.
#include <gtest/gtest.h>

#include "client/monitor/enc_list_order.h"
#include "client/monitor/monitor_list.h"

namespace {

TDevTreeNodeDesc Desc(const char* name, bool container = false, uint32_t key = 0) {
    TDevTreeNodeDesc d;
    d.flags[0] = container ? 1 : 0;
    d.flags[5] = 1;
    d.name = name;
    d.image = "res='387' restype='png'";
    d.key = key;
    return d;
}

// Key of a device node of NVR instance `nvr`.
uint32_t EncKey(uint8_t nvr, uint8_t dev) { return uint32_t(nvr) << 16 | uint32_t(dev) << 8; }

class MonitorListTest : public ::testing::Test {
protected:
    void SetUp() override {
        list.SetNvrLookup([](uint8_t nvr, bool) { return nvr == 1 || nvr == 2; });
    }
    std::string RowName(int i) { return CMonitorListUI::NodeOfRow(list.GetItemAt(i))->name; }
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetCount(); ++i) out.push_back(RowName(i));
        return out;
    }
    // Area "A" with NVRs n1, n2 of three devices each.
    TDevTreeNode* BuildArea() {
        TDevTreeNode* area = list.AddNode(DEVTREE_NODE_AREA, nullptr, -1, Desc("A", true));
        for (int n = 1; n <= 2; ++n) {
            TDevTreeNode* nvr = list.AddNode(DEVTREE_NODE_NVR, area, -1, Desc(("n" + std::to_string(n)).c_str(), true));
            for (int d = 1; d <= 3; ++d)
                list.AddNode(
                    DEVTREE_NODE_ENC, nvr, -1,
                    Desc(("d" + std::to_string(n) + std::to_string(d)).c_str(), false, EncKey(uint8_t(n), uint8_t(d))));
        }
        return area;
    }
    CMonitorListUI list;
};

TEST_F(MonitorListTest, NodeKindsOutsideTheTableAndUnknownNvrsAddNothing) {
    TDevTreeNode* nvr = list.AddNode(DEVTREE_NODE_NVR, nullptr, -1, Desc("n"));
    for (int type : {0, 9, -1}) EXPECT_EQ(list.AddNode(type, nullptr, -1, Desc("x")), nullptr);
    EXPECT_EQ(list.AddNode(DEVTREE_NODE_ENC, nvr, -1, Desc("d", false, EncKey(7, 1))), nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(nvr->children.size(), 0u);
}

TEST_F(MonitorListTest, RowsStandInDepthFirstOrderWithIndentation) {
    TDevTreeNode* area = BuildArea();
    // Appending under the area goes after the whole subtree of its last NVR.
    list.AddNode(DEVTREE_NODE_NVR, area, -1, Desc("n3", true));
    list.AddNode(DEVTREE_NODE_AREA, nullptr, -1, Desc("B", true));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "n1", "d11", "d12", "d13", "n2", "d21", "d22", "d23", "n3", "B"}));
    EXPECT_EQ(list.GetItemAt(0)->GetPadding().left, 5);
    EXPECT_EQ(list.GetItemAt(1)->GetPadding().left, 16);
    EXPECT_EQ(list.GetItemAt(2)->GetPadding().left, 24);
    EXPECT_EQ(list.GetItemAt(2)->GetFixedHeight(), 26);
    EXPECT_EQ(area->children[0]->children[0]->level, 2);
    // The item control carries the node's name and picture.
    CMonitorListItemUI* item = CMonitorListUI::ItemOfNode(area->children[0]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetDisplayName(), "n1");
    EXPECT_EQ(item->GetPicture(), "res='387' restype='png'");
    EXPECT_EQ(item->GetChildGap(), 4);
}

TEST_F(MonitorListTest, ExplicitIndexUnderAnAreaKeepsChildrenInRowOrder) {
    TDevTreeNode* area = BuildArea();
    TDevTreeNode* first = list.AddNode(DEVTREE_NODE_NVR, area, 1, Desc("n0", true));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RowName(1), "n0");
    ASSERT_EQ(area->children.size(), 3u);
    EXPECT_EQ(area->children[0], first);
    EXPECT_EQ(area->children[1]->name, "n1");
}

TEST_F(MonitorListTest, FoldingHidesTheSubtreeAndUnfoldingShowsOnlyDirectChildren) {
    TDevTreeNode* area = BuildArea();
    EXPECT_EQ(area->expanded, 1);  // an area with an expand icon starts unfolded
    EXPECT_EQ(list.GetChildCount(area), 8);
    TDevTreeNode* n1 = area->children[0];
    list.SetItemExpanded(n1, true);
    EXPECT_TRUE(list.GetItemAt(2)->IsVisible());

    list.SetItemExpanded(area, false);
    for (int i = 1; i < 9; ++i) EXPECT_FALSE(list.GetItemAt(i)->IsVisible()) << i;
    EXPECT_EQ(n1->expanded, 0);
    EXPECT_EQ(CMonitorListUI::ItemOfNode(n1)->GetExpandIcon(), kMonitorListFoldImage);
    EXPECT_EQ(CMonitorListUI::ItemOfNode(area)->GetExpandIcon(), kMonitorListFoldImage);

    list.SetItemExpanded(area, true);
    std::vector<bool> shown;
    for (int i = 1; i < 9; ++i) shown.push_back(list.GetItemAt(i)->IsVisible());
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, false, true, false, false, false}));
    // Folded or not, the count covers every descendant.
    EXPECT_EQ(list.GetChildCount(area), 8);
    EXPECT_EQ(list.GetChildItem(area, 4)->name, "n2");
    EXPECT_EQ(list.GetChildItem(area, 8), nullptr);
    EXPECT_EQ(list.GetChildItem(area, -1), nullptr);
    EXPECT_EQ(list.SetItemExpanded(nullptr, true), 0);
}

TEST_F(MonitorListTest, RemovingARowRemovesItsSubtree) {
    TDevTreeNode* area = BuildArea();
    EXPECT_TRUE(list.Remove(area->children[0]->row));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "n2", "d21", "d22", "d23"}));
    EXPECT_EQ(area->children.size(), 1u);
    // Removing by index never takes a tree row alone.
    EXPECT_FALSE(list.RemoveAt(1));
    EXPECT_TRUE(list.RemoveChildItems(area->children[0]));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "n2"}));
    EXPECT_FALSE(list.RemoveItem(list.GetRoot()));
    EXPECT_FALSE(list.RemoveItem(nullptr));
}

TEST_F(MonitorListTest, RemoveAllLeavesAnEmptyTree) {
    BuildArea();
    list.SelectItem(3);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_TRUE(list.GetRoot()->children.empty());
    list.AddNode(DEVTREE_NODE_AREA, nullptr, -1, Desc("C", true));
    EXPECT_EQ(RowName(0), "C");
}

TEST_F(MonitorListTest, UpdateAndConnectedLookOfAnNvrRow) {
    TDevTreeNode* nvr = list.AddNode(DEVTREE_NODE_NVR, nullptr, -1, Desc("n", true));
    TDevTreeNodeDesc d = Desc("renamed", true);
    d.image = "monitor_icon_nvr_login_disconnect.png";
    ASSERT_TRUE(list.UpdateNode(nvr->row, true, d));
    CMonitorListNvrItemUI* item = CMonitorListUI::NvrItemOfNode(nvr);
    EXPECT_EQ(item->GetDisplayName(), "renamed");
    EXPECT_EQ(item->GetPicture(), "monitor_icon_nvr_login_disconnect.png");

    ASSERT_TRUE(list.SetNvrItemConnected(nvr->row, true));
    EXPECT_EQ(item->GetConnectIcon(), "monitor_list_nvr_disconnect.png");
    EXPECT_EQ(item->GetSysMgrIcon(), "monitor_list_nvr_sys_mgr.png");
    ASSERT_TRUE(list.SetNvrItemConnected(nvr->row, false));
    EXPECT_EQ(item->GetConnectIcon(), "monitor_list_nvr_connect.png");
    EXPECT_EQ(item->GetAddDelDevIcon(), "");

    TDevTreeNode* area = list.AddNode(DEVTREE_NODE_AREA, nullptr, -1, Desc("A", true));
    EXPECT_FALSE(list.SetNvrItemConnected(area->row, true));
    EXPECT_FALSE(list.SetNvrItemConnected(nullptr, true));
    EXPECT_FALSE(list.UpdateNode(nullptr, false, d));
}

TEST_F(MonitorListTest, DeviceItemsShowTheRecordModeIconOfTheirState) {
    TDevTreeNode* nvr = list.AddNode(DEVTREE_NODE_NVR, nullptr, -1, Desc("n", true));
    struct {
        int image, mode;
        int icon;  // 0: none
        bool active;
    } cases[] = {
        {387, 2, 384, true}, {387, 1, 381, true}, {454, 3, 383, true}, {387, 0, 382, false}, {391, 2, 0, false}};
    for (const auto& c : cases) {
        TDevTreeNodeDesc d = Desc("d", false, EncKey(1, 1));
        d.image = ResImageText(c.image);
        d.recordMode = c.mode;
        d.flags[2] = 1;
        TDevTreeNode* dev = list.AddNode(DEVTREE_NODE_ENC, nvr, -1, d);
        ASSERT_NE(dev, nullptr);
        CMonitorListEncItemUI* item = CMonitorListUI::EncItemOfNode(dev);
        EXPECT_EQ(item->GetRecordModeIcon(), c.icon ? ResImageText(c.icon) : "") << c.image << "/" << c.mode;
        EXPECT_EQ(item->IsRecordModeIconActive(), c.active) << c.image << "/" << c.mode;
        EXPECT_EQ(item->GetSettingIcon(), c.icon ? ResImageText(392) : "");
        EXPECT_EQ(item->GetSecondPicture(), c.icon ? ResImageText(385) : "");
    }
    // A new record mode reaches the live item through an update.
    TDevTreeNode* dev = nvr->children[0];
    TDevTreeNodeDesc d = Desc("d", false, EncKey(1, 1));
    d.image = ResImageText(387);
    d.recordMode = 3;
    ASSERT_TRUE(list.UpdateNode(dev->row, true, d));
    EXPECT_EQ(CMonitorListUI::EncItemOfNode(dev)->GetRecordModeIcon(), ResImageText(383));
    EXPECT_EQ(dev->recordMode, 3);
    // An update whose NVR is gone fails.
    d.key = EncKey(9, 1);
    EXPECT_FALSE(list.UpdateNode(dev->row, true, d));
}

TEST_F(MonitorListTest, OnvifDevicesShowTheOnvifIcon) {
    TDevTreeNode* nvr = list.AddNode(DEVTREE_NODE_NVR, nullptr, -1, Desc("n", true));
    std::vector<bool> modelChecked;
    list.SetOnvifCheck([&](uint8_t, bool, uint8_t devId, bool checkModel) {
        modelChecked.push_back(checkModel);
        return devId == 2;
    });
    TDevTreeNode* devs[3];
    const int pictures[3] = {391, 391, 387};
    for (int i = 0; i < 3; ++i) {
        TDevTreeNodeDesc d = Desc("d", false, EncKey(1, uint8_t(i + 1)));
        d.key = MakeEncNodeKey(ENC_KEY_OFFLINE, 1, uint8_t(i + 1), 255);
        d.image = ResImageText(pictures[i]);
        devs[i] = list.AddNode(DEVTREE_NODE_ENC, nvr, -1, d);
        ASSERT_NE(devs[i], nullptr);
    }
    EXPECT_EQ(CMonitorListUI::EncItemOfNode(devs[0])->GetOnvifIcon(), "");
    EXPECT_EQ(CMonitorListUI::EncItemOfNode(devs[1])->GetOnvifIcon(), ResImageText(548));
    EXPECT_TRUE(CMonitorListUI::EncItemOfNode(devs[1])->IsOnvifIconActive());
    EXPECT_EQ(CMonitorListUI::EncItemOfNode(devs[2])->GetOnvifIcon(), "");  // not an ONVIF-check picture
    EXPECT_EQ(modelChecked, (std::vector<bool>{true, true}));
    // An update asks without the model family and keeps what it had.
    TDevTreeNodeDesc d = Desc("d", false, EncKey(1, 2));
    d.key = MakeEncNodeKey(ENC_KEY_OFFLINE, 1, 2, 255);
    d.image = ResImageText(391);
    ASSERT_TRUE(list.UpdateNode(devs[1]->row, true, d));
    EXPECT_EQ(modelChecked.back(), false);
    EXPECT_EQ(CMonitorListUI::EncItemOfNode(devs[1])->GetOnvifIcon(), ResImageText(548));
}

}  // namespace
