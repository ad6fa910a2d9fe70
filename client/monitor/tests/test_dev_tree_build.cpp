// Filling the device tree from the data centre, area rows kept in order as areas come and go,
// and deleting an area.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/core/tests/center_fixture.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/dev_tree_nvr_items.h"
#include "client/monitor/monitor_wnds_fanout.h"
#include "client/monitor/nvr_item_cmds.h"
#include "client/monitor/nvr_tree_items.h"

namespace {

// Runs the tree functions against a real data centre with an administrator logged in. Message
// boxes are replaced by a function that records the text number in boxes_ and returns answer_, so
// a test chooses the operator's reply by setting answer_ before the call.
class DevTreeBuildTest : public CenterTest {
protected:
    void SetUp() override {
        CenterTest::SetUp();
        OpenAsAdmin();
        env_.center = m_center.get();
        env_.box = [this](int text, int caption, const std::string&, uint32_t) {
            boxes_.push_back(text);
            // Area and name questions carry the tree's caption, address refusals the client's.
            EXPECT_EQ(caption, text == 38305 || text == 205 ? 168 : 37999) << text;
            return answer_;
        };
        // Each tree needs its own lookup; this one answers true for every instance.
        tree_.SetNvrLookup([](uint8_t, bool) { return true; });
    }
    // Writes the logged-in user's area list directly in memory. All slots are emptied first, so
    // names of an earlier, longer list do not remain behind the new ones.
    void SetAreas(std::vector<std::string> areas) {
        for (auto& a : m_center->m_tCurUser.Area) a[0] = '\0';
        for (size_t i = 0; i < areas.size(); ++i) std::strcpy(m_center->m_tCurUser.Area[i], areas[i].c_str());
    }
    // The area name is copied into the record before the add, as the data centre files the NVR
    // under it. The returned pointer belongs to the data centre.
    CNcNvrData* Add(const char* name, const char* area) {
        TNvrInfo r = Record(name);
        std::strcpy(r.AreaName, area);
        uint16_t ins = 0;
        EXPECT_TRUE(m_center->NVRFuncAddNvr(&ins, &r));
        return m_center->GetNvrData(ins);
    }
    // Row names, NVR rows marked with ">".
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        // Rows hidden under a folded area are counted as well, so the list shows the order of the
        // whole tree and not just what is visible.
        for (int i = 0; i < tree_.GetCount(); ++i) {
            TDevTreeNode* n = CMonitorListUI::NodeOfRow(tree_.GetItemAt(i));
            out.push_back((n->type == DEVTREE_NODE_NVR ? ">" : "") + n->name);
        }
        return out;
    }
    CMonitorListUI tree_;
    TDevTreeEnv env_;
    std::vector<int> boxes_;
    int answer_ = IDYES;
};

// Names sort with capitals before small letters, hence "A", "B", "a". The area "default" gets no
// row of its own; its NVRs follow the areas at the top level, also by name.
TEST_F(DevTreeBuildTest, AreasByNameThenTheDefaultNvrsAtTheTop) {
    SetAreas({"default", "B", "a", "A", "empty"});
    Add("z-top", "default");
    Add("gate", "B");
    Add("hall", "A");
    Add("a-top", "default");
    Add("lost", "nowhere");
    std::vector<TDevTreeNode*> nvrNodes;
    BuildDevTree(&tree_, env_, &nvrNodes);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", ">hall", "B", ">gate", "a", "empty", ">a-top", ">z-top"}));
    // Five NVRs were added, but "lost" belongs to an area the user does not have and gets no row.
    ASSERT_EQ(nvrNodes.size(), 4u);
    // Areas with NVRs are folded; an area without NVRs has no expand icon.
    TDevTreeNode* a = CMonitorListUI::NodeOfRow(tree_.GetItemAt(0));
    EXPECT_FALSE(a->expanded);
    EXPECT_FALSE(tree_.GetItemAt(1)->IsVisible());
    EXPECT_FALSE(CMonitorListUI::NodeOfRow(tree_.GetItemAt(5))->hasExpandIcon);
    EXPECT_EQ(nvrNodes[0]->image, "monitor_icon_nvr_login_disconnect.png");
    EXPECT_EQ(nvrNodes[0]->noDelete, 0);

    // A rebuild starts over.
    BuildDevTree(&tree_, env_, &nvrNodes);
    // Four area rows and four NVR rows; without the clearing at the start there would be 16.
    EXPECT_EQ(tree_.GetCount(), 8);
}

TEST_F(DevTreeBuildTest, WebModeShowsOnlyTheTargetNvrAndAddsItWhenMissing) {
    Add("10.0.0.9", "default");  // takes the address's name, so the new record gets "(1)"
    env_.web.enabled = true;
    // The address is held with its first part in the highest byte: 0x0A000009 is 10.0.0.9.
    env_.web.ipv4 = 0x0A000009;
    env_.web.port = 6036;
    std::vector<TDevTreeNode*> nvrNodes;
    BuildDevTree(&tree_, env_, &nvrNodes);
    EXPECT_EQ(Rows(), (std::vector<std::string>{">10.0.0.9(1)"}));
    ASSERT_EQ(nvrNodes.size(), 1u);
    auto* nvr = reinterpret_cast<CNcNvrData*>(nvrNodes[0]->key);
    // The record made for the target uses the remote address fields and login mode 1, and its row
    // is marked as not deletable.
    EXPECT_STREQ(nvr->NvrAddrRemote, "10.0.0.9");
    EXPECT_EQ(nvr->DefaultLoginMode, 1);
    EXPECT_EQ(nvr->NvrPortRemote, 6036);
    EXPECT_EQ(nvrNodes[0]->noDelete, 1);
    // The second build finds the record made by the first.
    BuildDevTree(&tree_, env_, &nvrNodes);
    EXPECT_EQ(Rows(), (std::vector<std::string>{">10.0.0.9(1)"}));

    // With address 0 there is no target; the tree is emptied although the data centre still holds
    // two NVRs.
    env_.web.ipv4 = 0;
    BuildDevTree(&tree_, env_, &nvrNodes);
    EXPECT_EQ(tree_.GetCount(), 0);
}

TEST_F(DevTreeBuildTest, NewAreasFindTheirPlaceAndNvrsGoAfterTheirAreasNvrs) {
    SetAreas({"B", "D"});
    Add("b1", "B");
    Add("b2", "B");
    BuildDevTree(&tree_, env_, nullptr);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"B", ">b1", ">b2", "D"}));
    // "A" sorts before the first area and gets row 0; an empty name has no place and gives -1.
    EXPECT_EQ(GetAreaInsertIndex(&tree_, "A", true), 0);
    EXPECT_EQ(GetAreaInsertIndex(&tree_, "", true), -1);
    // The areas are added out of order on purpose. "C" has to pass B's two NVR rows and land at
    // row 3, not directly after B's own row.
    ASSERT_NE(AddAreaItem(&tree_, "C"), nullptr);  // after B's NVRs
    ASSERT_NE(AddAreaItem(&tree_, "E"), nullptr);
    ASSERT_NE(AddAreaItem(&tree_, "A"), nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B", ">b1", ">b2", "C", "D", "E"}));
    EXPECT_EQ(FindAreaItem(&tree_, "C"), tree_.GetItemAt(4));
    EXPECT_EQ(FindNvrItemByName(&tree_, "b2"), tree_.GetItemAt(3));
    // Area names are compared with their case.
    EXPECT_EQ(FindAreaItem(&tree_, "c"), nullptr);

    // The area's NVRs in the data centre count, the one being added included.
    EXPECT_EQ(GetNvrInsertIndex(&tree_, m_center.get(), "B"), 3);
    Add("b3", "B");
    EXPECT_EQ(GetNvrInsertIndex(&tree_, m_center.get(), "B"), 4);
    TDevTreeNode* c = CMonitorListUI::NodeOfRow(tree_.GetItemAt(4));
    // An area without NVRs gives the row after its own, 4 + 1 = 5, and C's node has its expand
    // icon afterwards.
    EXPECT_EQ(GetNvrInsertIndex(&tree_, m_center.get(), "C"), 5);
    EXPECT_TRUE(c->hasExpandIcon);

    // The NVR rows under the area go with it, which takes the tree from seven rows to four.
    EXPECT_TRUE(RemoveAreaItem(&tree_, "B"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "C", "D", "E"}));
}

// A rename has to reach three places: the node's name, the label the item shows, and the area
// field of each NVR in the area. No question is asked on the way.
TEST_F(DevTreeBuildTest, RenamingAnAreaMovesItsNvrs) {
    SetAreas({"B"});
    CNcNvrData* b1 = Add("b1", "B");
    BuildDevTree(&tree_, env_, nullptr);
    EXPECT_TRUE(RenameAreaItem(&tree_, env_, "B", MakeAreaRecord("North", 2)));
    TDevTreeNode* area = CMonitorListUI::NodeOfRow(tree_.GetItemAt(0));
    EXPECT_EQ(area->name, "North");
    EXPECT_EQ(CMonitorListUI::ItemOfNode(area)->GetDisplayName(), "North");
    EXPECT_STREQ(b1->AreaName, "North");
    // The area's number sits in the field's last two bytes.
    uint16_t number = 0;
    // The field is 250 bytes long, with the number at 248 and 249 behind the text. It is copied
    // out bytewise because a char array gives no alignment for a 16-bit read.
    std::memcpy(&number, b1->AreaName + 248, sizeof number);
    EXPECT_EQ(number, 2);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(DevTreeBuildTest, DeletingAnAreaAsksFirstAndRemovesItsNvrs) {
    SetAreas({"B", "Empty"});
    ASSERT_EQ(m_center->UDFuncAddArea(1, "B"), NCDATA_OK);
    ASSERT_EQ(m_center->UDFuncAddArea(1, "Empty"), NCDATA_OK);
    // Sets the list once more after the two adds, so that it holds exactly these names whatever
    // the adds did to it.
    SetAreas({"B", "Empty"});
    Add("b1", "B");
    BuildDevTree(&tree_, env_, nullptr);
    std::vector<std::string> removed;
    std::vector<std::string> pwdDropped;
    // DeleteArea leaves the removal from the trees to this callback, which in the client covers
    // more than one window; here there is one tree.
    auto everywhere = [&](const std::string& a) {
        removed.push_back(a);
        RemoveAreaItem(&tree_, a);
    };
    // The NVR's name is read inside the callback, so the object must still be intact when the
    // callback runs.
    auto drop = [&](CNcNvrData* nvr) { pwdDropped.push_back(nvr->NvrName); };

    // An area without NVRs asks with text 38265, one with NVRs with 38262. After a No neither
    // callback runs, which the later check of `removed` confirms: it holds "B" alone.
    answer_ = IDNO;
    EXPECT_FALSE(DeleteArea(&tree_, env_, CMonitorListUI::NodeOfRow(FindAreaItem(&tree_, "Empty")), everywhere, drop));
    EXPECT_EQ(boxes_, (std::vector<int>{38265}));
    answer_ = IDYES;
    EXPECT_TRUE(DeleteArea(&tree_, env_, CMonitorListUI::NodeOfRow(FindAreaItem(&tree_, "B")), everywhere, drop));
    EXPECT_EQ(boxes_, (std::vector<int>{38265, 38262}));
    EXPECT_EQ(removed, (std::vector<std::string>{"B"}));
    EXPECT_EQ(pwdDropped, (std::vector<std::string>{"b1"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Empty"}));
    EXPECT_FALSE(m_center->IsNvrNameExist("b1"));
}

// A new top-level NVR is placed by name among the NVR rows, and device rows of a connected NVR
// must not be split from it. Each AddTopNvrItem call follows the add to the data centre, because
// the row is made from the stored NVR found by its instance.
TEST_F(DevTreeBuildTest, NewTopLevelNvrsGoToTheirSortedRow) {
    SetAreas({"default"});
    CNcNvrData* alpha = Add("Alpha", "default");
    Add("Delta", "default");
    BuildDevTree(&tree_, env_, nullptr);
    std::vector<std::string> checked;
    auto pwd = [&](CNcNvrData* nvr) { checked.push_back(nvr->NvrName); };
    CNcNvrData* beta = Add("Beta", "default");
    ASSERT_NE(AddTopNvrItem(&tree_, m_center.get(), beta->m_byInsId, false, pwd), nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::string>{">Alpha", ">Beta", ">Delta"}));
    EXPECT_EQ(checked, (std::vector<std::string>{"Beta"}));
    CNcNvrData* aaron = Add("Aaron", "default");
    // The password check callback is optional and may be null.
    AddTopNvrItem(&tree_, m_center.get(), aaron->m_byInsId, false, nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::string>{">Aaron", ">Alpha", ">Beta", ">Delta"}));

    // A connected Alpha with its devices: the next NVR goes after Alpha's last device.
    CControlUI* row = FindNvrItemByName(&tree_, "Alpha");
    TDevTreeNodeDesc connected = NvrNodeDesc(alpha, false);
    // Builds the connected form by hand from the normal description, so that the node can take
    // device rows.
    connected.flags[1] = 0;
    ASSERT_TRUE(tree_.UpdateNode(row, false, connected));
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    for (const char* dev : {"cam1", "cam2"}) {
        TDevTreeNodeDesc d;
        d.name = dev;
        // A device key carries the NVR's instance in its upper 16 bits, unlike an NVR key, which
        // is an object address.
        d.key = uint32_t(alpha->m_byInsId) << 16;
        ASSERT_NE(tree_.AddNode(DEVTREE_NODE_ENC, node, -1, d), nullptr);
    }
    CNcNvrData* alvin = Add("Alvin", "default");
    AddTopNvrItem(&tree_, m_center.get(), alvin->m_byInsId, false, nullptr);
    // Alpha is at row 1 and its devices at 2 and 3, so "Alvin" goes to row 4.
    EXPECT_EQ(Rows(), (std::vector<std::string>{">Aaron", ">Alpha", "cam1", "cam2", ">Alvin", ">Beta", ">Delta"}));
    // The same without the expand icon (the main window draws none): still after the devices.
    node->hasExpandIcon = 0;
    CNcNvrData* amos = Add("Amos", "default");
    AddTopNvrItem(&tree_, m_center.get(), amos->m_byInsId, false, nullptr);
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{">Aaron", ">Alpha", "cam1", "cam2", ">Alvin", ">Amos", ">Beta", ">Delta"}));

    // Renaming to the same name reports false, as nothing changed.
    EXPECT_FALSE(RenameNvrItem(&tree_, "Beta", "Beta"));
    EXPECT_TRUE(RenameNvrItem(&tree_, "Beta", "Bravo"));
    EXPECT_EQ(
        CMonitorListUI::NvrItemOfNode(CMonitorListUI::NodeOfRow(FindNvrItemByName(&tree_, "Bravo")))->GetDisplayName(),
        "Bravo");
    // Alpha's two device rows leave with it: eight rows become five.
    EXPECT_TRUE(RemoveNvrItemByName(&tree_, "Alpha"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{">Aaron", ">Alvin", ">Amos", ">Bravo", ">Delta"}));
}

// The expand icon follows whether the area has NVR rows: off at first, on with the first NVR,
// still on while one is left, off again after the last is removed.
TEST_F(DevTreeBuildTest, AreaNvrsKeepTheAreasExpandIconWhileItHasNvrs) {
    SetAreas({"B"});
    BuildDevTree(&tree_, env_, nullptr);
    TDevTreeNode* area = CMonitorListUI::NodeOfRow(FindAreaItem(&tree_, "B"));
    EXPECT_FALSE(area->hasExpandIcon);
    CNcNvrData* b2 = Add("b2", "B");
    ASSERT_NE(AddNvrItemToArea(&tree_, m_center.get(), "B", b2->m_byInsId, true, nullptr), nullptr);
    CNcNvrData* b1 = Add("b1", "B");
    // "b1" is added second but sorts first, which shows that neither the row nor the child list
    // simply appends.
    ASSERT_NE(AddNvrItemToArea(&tree_, m_center.get(), "B", b1->m_byInsId, true, nullptr), nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"B", ">b1", ">b2"}));
    EXPECT_TRUE(area->hasExpandIcon);
    EXPECT_TRUE(area->expanded);
    // The area was opened by the add, so its NVR row is visible at once, unlike after
    // BuildDevTree, which folds areas with NVRs.
    EXPECT_TRUE(tree_.GetItemAt(1)->IsVisible());
    EXPECT_EQ(area->children[0]->name, "b1");   // children follow the rows
    EXPECT_EQ(area->children[0]->noDelete, 1);  // hosted

    EXPECT_TRUE(RemoveNvrItemByName(&tree_, "b1"));
    EXPECT_TRUE(area->hasExpandIcon);
    EXPECT_TRUE(RemoveNvrItemByName(&tree_, "b2"));
    EXPECT_FALSE(area->hasExpandIcon);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"B"}));
}

// The refusal text depends on where the known NVR stands: 38304 for a name used in "default",
// 38301 for a name used in another area, 205 for a known address. A refused record is not stored.
TEST_F(DevTreeBuildTest, AddingFromThePropertyWindowRefusesKnownNamesAndAddresses) {
    Add("gate", "default");
    Add("hall", "North");
    std::vector<std::string> shown;
    // Replaces the fixture's box, so captions are not checked in this test; the text number and
    // its insert are recorded.
    env_.box = [&](int text, int, const std::string& s, uint32_t) {
        boxes_.push_back(text);
        shown.push_back(s);
        return IDOK;
    };
    struct Case {
        const char* name;
        const char* addr;
        int text;
    } cases[] = {
        {"gate", "10.9.9.9", 38304},
        {"hall", "10.9.9.9", 38301},
        {"new", "192.168.1.20", 205},  // the address of "gate" and "hall", local address: text 205
    };
    for (const Case& c : cases) {
        TNvrInfo r = Record(c.name, c.addr);
        EXPECT_EQ(AddNvrFromProperty(env_, r), NVR_ADD_REFUSED) << c.name;
        EXPECT_EQ(boxes_.back(), c.text) << c.name;
    }
    EXPECT_FALSE(m_center->IsNvrNameExist("new"));
    TNvrInfo r = Record("yard", "10.1.1.1");
    // The area in the record gives way to the area passed as an argument, so the NVR ends up in
    // "North".
    std::strcpy(r.AreaName, "ignored");
    const int ins = AddNvrToAreaFromProperty(env_, r, "North");
    ASSERT_GE(ins, 1);
    ASSERT_NE(m_center->GetNvrData(uint16_t(ins)), nullptr) << "the result is the new NVR's instance";
    EXPECT_STREQ(m_center->GetNvrData(uint16_t(ins))->NvrName, "yard");
    std::string area;
    ASSERT_TRUE(m_center->GetNvrAreaByName("yard", &area));
    EXPECT_EQ(area, "North");
}

// An edit is checked in full before anything is written, so after each refusal the stored NVR
// still has its old name.
TEST_F(DevTreeBuildTest, SavingAnEditedNvrChecksNamesAndAddressesFirst) {
    CNcNvrData* gate = Add("gate", "default");
    Add("hall", "North");
    // "yard" gets an address of its own because the third case needs one that differs from gate's.
    TNvrInfo other = Record("yard", "10.0.0.5");
    uint16_t ins = 0;
    ASSERT_TRUE(m_center->NVRFuncAddNvr(&ins, &other));
    int pwdChecks = 0;
    auto pwd = [&](CNcNvrData*) { ++pwdChecks; };

    // Unchanged: only the default-password check follows.
    TNvrInfo edited = *gate;
    EXPECT_TRUE(SaveConnectPropertyNvr(env_, gate, edited, false, pwd));
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(pwdChecks, 1);

    struct Case {
        const char* name;
        const char* addr;
        int text;
    } cases[] = {
        {"yard", "192.168.1.20", 38304},  // the name of an NVR in "default"
        {"hall", "192.168.1.20", 38301},  // the name of an NVR in another area
        {"gate", "10.0.0.5", 38305},      // the address of "yard", which stands in "default"
    };
    for (const Case& c : cases) {
        // Each case starts again from the stored NVR, so the change of the case before does not
        // carry over.
        edited = *gate;
        std::strcpy(edited.NvrName, c.name);
        std::strcpy(edited.NvrAddr, c.addr);
        EXPECT_FALSE(SaveConnectPropertyNvr(env_, gate, edited, false, pwd)) << c.name;
        EXPECT_EQ(boxes_.back(), c.text) << c.name;
        EXPECT_STREQ(gate->NvrName, "gate");
    }
    // A free name is stored.
    edited = *gate;
    // Gate's address is unchanged and is shared with "hall", yet the save goes through: an address
    // the NVR already had does not block a rename.
    std::strcpy(edited.NvrName, "gate-2");
    EXPECT_TRUE(SaveConnectPropertyNvr(env_, gate, edited, false, pwd));
    EXPECT_STREQ(gate->NvrName, "gate-2");
    // The new name has to be in the database table too, not just in the object in memory.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NvrTable WHERE NvrName = 'gate-2'"), 1);
}

// Two trees stand for two monitor windows; one call has to clear the row from both. The window
// registry is not needed for an NVR that is not connected and may be null here.
TEST_F(DevTreeBuildTest, DeletingAnNvrAsksAndTakesItOutOfEveryTree) {
    SetAreas({"default"});
    CNcNvrData* gate = Add("gate", "default");
    Add("hall", "default");
    CMonitorListUI other;
    other.SetNvrLookup([](uint8_t, bool) { return true; });
    BuildDevTree(&tree_, env_, nullptr);
    BuildDevTree(&other, env_, nullptr);
    TMonitorConnectEnv env;
    env.center = m_center.get();
    env.trees = {&tree_, &other};
    env.box = env_.box;

    // After a No the NVR stays in the data centre. Only the question 38243 was shown.
    answer_ = IDNO;
    EXPECT_FALSE(DeleteNvr(nullptr, env, gate));
    EXPECT_EQ(boxes_, (std::vector<int>{38243}));
    EXPECT_TRUE(m_center->IsNvrNameExist("gate"));
    answer_ = IDYES;
    EXPECT_TRUE(DeleteNvr(nullptr, env, gate));
    EXPECT_FALSE(m_center->IsNvrNameExist("gate"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{">hall"}));
    EXPECT_EQ(other.GetCount(), 1);
    // The stored record is gone as well, so the NVR would not come back with the next load.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NvrTable WHERE NvrName = 'gate'"), 0);
}

TEST_F(DevTreeBuildTest, NvrEventsAreShownWithTheNvrsAddress) {
    CNcNvrData* gate = Add("gate", "default");
    std::vector<std::string> shown;
    env_.box = [&](int, int caption, const std::string& text, uint32_t) {
        EXPECT_EQ(caption, 168);
        shown.push_back(text);
        return IDOK;
    };
    // The event text is looked up through the global object, so it must be set before the call.
    env_.global = m_global.get();
    // The value packs the text number in the low 16 bits and the NVR's instance in the high 16
    // bits. The result is 0 when a message was shown.
    EXPECT_EQ(ShowNvrEventMessage(env_, 7u | uint32_t(gate->m_byInsId) << 16), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("NVR:", 0), 0u);
    EXPECT_NE(shown[0].find(", " + m_global->GetTxtResource(7)), std::string::npos);
    // Instance 200 belongs to no NVR: the result is 1 and no box appears, so the count below stays
    // at one.
    EXPECT_EQ(ShowNvrEventMessage(env_, 7u | 200u << 16), 1);  // no such NVR
    EXPECT_EQ(shown.size(), 1u);
}

}  // namespace

// The group tree's groups: a new group goes after the rows of the group before it in name
// order (a group without members has none), and groups are found by their exact names.
TEST_F(DevTreeBuildTest, GroupRowsAreInsertedInNameOrderAndFoundByName) {
    auto group = [&](const char* name, bool members) {
        TDevTreeNodeDesc d;
        d.flags[0] = d.flags[3] = d.flags[4] = 1;
        // This flag is 0 for a group with members and 1 for one without.
        d.flags[1] = members ? 0 : 1;
        d.name = name;
        return tree_.AddNode(DEVTREE_NODE_AREA, nullptr, -1, d);
    };
    TDevTreeNode* gate = group("Gate", true);
    ASSERT_NE(gate, nullptr);
    // The members are device rows under "Gate", so the next group cannot simply take the row after
    // it.
    for (const char* chn : {"01 door", "02 yard"}) {
        TDevTreeNodeDesc d;
        d.flags[1] = d.flags[4] = 1;
        d.name = chn;
        ASSERT_NE(tree_.AddNode(DEVTREE_NODE_ENC, gate, -1, d), nullptr);
    }
    ASSERT_NE(group("Yard", false), nullptr);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"Gate", "01 door", "02 yard", "Yard"}));
    const struct {
        const char* name;
        int row;
    } cases[] = {{"Alpha", 0}, {"Hall", 3}, {"Zoo", 4}, {"", -1}};
    // The rows are Gate 0, its members 1 and 2, Yard 3. "Hall" sorts after Gate and takes row 3,
    // behind the members; "Zoo" goes to the end at 4, and an empty name gives -1.
    for (const auto& c : cases) EXPECT_EQ(GetGroupInsertIndex(&tree_, c.name, true), c.row) << c.name;
    EXPECT_EQ(FindGroupItem(&tree_, "Yard"), tree_.GetItemAt(3));
    EXPECT_EQ(FindGroupItem(&tree_, "yard"), nullptr);
    // A member's name is not found, since only group rows are searched.
    EXPECT_EQ(FindGroupItem(&tree_, "01 door"), nullptr);
}
