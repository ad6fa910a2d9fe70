
namespace {

// Find next: wraps back to the selected row when only it matches, unfolds a folded NVR for
// a camera under it, and reports nothing for an empty list.
TEST(PlaybackDeviceList, FindNextSelectsUnfoldsAndWraps) {
    using namespace cachetest;
    auto lib = Cache(12820, 0xFE);
    auto chns = Join({EncChn(1, 0, 0), EncChn(2, 0, 1)});
    ASSERT_EQ(lib->UpdateEncChnList(chns.data(), static_cast<uint32_t>(chns.size())), 1);
    CPlaybackListUI list;
    auto names = [](uint32_t id, std::string* name) {
        if (id >> 24 == 0x12) *name = "Hall NVR";
        else if ((id >> 8 & 0xFF) == 2) *name = "Gate";
        else *name = "Lobby";
        return true;
    };
    EXPECT_EQ(FindNextInPlaybackList(&list, "gate", names).result, TPlaybackListFind::kNotFound);
    AddPlaybackListNvr(&list, 1, "hall", lib.get());
    EXPECT_EQ(FindNextInPlaybackList(&list, "", names).result, TPlaybackListFind::kNotFound);
    TPlaybackListFind f = FindNextInPlaybackList(&list, "GATE", names);
    EXPECT_EQ(f.result, TPlaybackListFind::kUnfolded);  // the NVR was folded
    EXPECT_TRUE(list.GetRoot()->children[0]->expanded);
    f = FindNextInPlaybackList(&list, "gate", names);
    EXPECT_EQ(f.result, TPlaybackListFind::kSelected);
    EXPECT_EQ(f.row, 2);
    EXPECT_EQ(list.GetCurSel(), 2);
    f = FindNextInPlaybackList(&list, "gate", names);  // the last row again, through the top
    EXPECT_EQ(f.row, 2);
    EXPECT_EQ(FindNextInPlaybackList(&list, "hall", names).row, 0);
    EXPECT_EQ(FindNextInPlaybackList(&list, "cellar", names).result, TPlaybackListFind::kNotFound);
    EXPECT_EQ(list.GetCurSel(), 0);  // the selection stays
}

}  // namespace
