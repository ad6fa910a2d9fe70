// Reverse play stores: the kept forward groups come back newer group first, each forwards;
// the memory and file stores hand pictures out newest first; the kept buffer, the memory
// store and the temporary folder stay within their bounds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "media/codec/reverse_buf.h"
#include "media/codec/reverse_file_store.h"
#include "media/codec/reverse_mem_store.h"

namespace {

struct Frame {
    TFrameHdr hdr{};
    std::vector<u8> data;
    Frame(u32 id, bool key, u32 size = 100) : data(size, static_cast<u8>(id)) {
        hdr.m_byMediaType = 106;
        hdr.m_pData = data.data();
        hdr.m_dwDataSize = size;
        hdr.m_dwFrameID = id;
        hdr.m_dwTimeStamp = 1000 + id * 40;
        hdr.m_bKeyFrame = key ? 1 : 0;
        hdr.m_wVideoWidth = 4;
        hdr.m_wVideoHeight = 2;
    }
};

s32 Keep(CVxvReverseBuf& buf, u32 id, bool key, u32 size = 100) {
    Frame f(id, key, size);
    return buf.WriteToPlayBuf(&f.hdr);
}

std::vector<u32> DrainIds(CVxvReverseBuf& buf) {
    std::vector<u32> ids;
    TFrameHdr out{};
    std::vector<u8> data;
    while (buf.ReadFromPlayBuf(&out, data)) {
        ids.push_back(out.m_dwFrameID);
        for (u32 i = 0; i < out.m_dwDataSize; ++i)
            if (out.m_pData[i] != static_cast<u8>(out.m_dwFrameID)) {
                ADD_FAILURE() << "frame " << out.m_dwFrameID << " data damaged at " << i;
                break;
            }
    }
    return ids;
}

std::vector<u32> Range(u32 first, u32 last) {
    std::vector<u32> v;
    if (first <= last)
        for (u32 i = first; i <= last; ++i) v.push_back(i);
    else
        for (u32 i = first + 1; i-- > last;) v.push_back(i);
    return v;
}

std::vector<u32> Cat(std::vector<u32> a, const std::vector<u32>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ReverseBuf, KeepsLastGroupAndGroupInProgressNewerFirst) {
    CVxvReverseBuf buf;
    EXPECT_EQ(Keep(buf, 0, false), 0);  // nothing before a key frame
    for (u32 id = 1; id <= 60; ++id) {
        Frame f(id, (id - 1) % 25 == 0);
        EXPECT_EQ(buf.WriteToPlayBuf(&f.hdr), 1) << id;
    }
    // Groups 1-25, 26-50 and 51-60 came in; the first was erased at the third key frame.
    EXPECT_EQ(buf.AcceptBound(), 1000u + 26 * 40);
    EXPECT_EQ(buf.LastTimeStamp(), 1000u + 26 * 40);
    EXPECT_EQ(buf.BytesHeld(), 35u * (sizeof(TFrameHdr) + 100));
    EXPECT_EQ(DrainIds(buf), Cat(Range(51, 60), Range(26, 50)));
    EXPECT_EQ(buf.BytesHeld(), 0u);
    buf.ResetPlayBuffer();
    EXPECT_FALSE(buf.HasKeyPosition());
}

TEST(ReverseBuf, WriteThatDoesNotFitIsRefusedAndHeldDataStaysIntact) {
    const u32 rec = sizeof(TFrameHdr) + 500;
    CVxvReverseBuf buf(10 * rec + 7);  // room for ten frames, wrapping mid-record
    // A long first group: ten frames fit, the rest of the group is refused.
    for (u32 id = 1; id <= 14; ++id) EXPECT_EQ(Keep(buf, id, id == 1, 500), id <= 10 ? 1 : 0);
    EXPECT_LE(buf.BytesHeld(), 10 * rec + 7);
    // The next key frame starts a new group again once there is room.
    EXPECT_EQ(Keep(buf, 15, true, 500), 0);  // still full
    EXPECT_EQ(DrainIds(buf), Range(1, 10));
    buf.ResetPlayBuffer();
    for (u32 id = 20; id <= 40; ++id) Keep(buf, id, id % 4 == 0, 500);
    EXPECT_LE(buf.BytesHeld(), 10 * rec + 7);
    EXPECT_EQ(DrainIds(buf), Cat(Range(40, 40), Range(36, 39)));
    // A frame above 4 MiB is never kept.
    CVxvReverseBuf big;
    EXPECT_EQ(Keep(big, 1, true, CVxvReverseBuf::kMaxFrameData + 1), 0);
    EXPECT_EQ(big.BytesHeld(), 0u);
}

struct Pic {
    std::vector<u8> bytes;
    explicit Pic(u32 id) : bytes(12, static_cast<u8>(id)) {}
};

TEST(ReverseMemStore, LargestGroupBySize) {
    const struct {
        u32 w, h, group;
    } cases[] = {{1920, 1080, 90}, {1921, 1081, 25}, {2560, 1440, 25}, {1921, 1080, 90}, {704, 576, 90}};
    for (const auto& c : cases) EXPECT_EQ(CVxvReverseMemStore::LargestGroup(c.w, c.h), c.group) << c.w << "x" << c.h;
}

TEST(ReverseMemStore, GroupsDecodedForwardsAreDrawnBackwards) {
    CVxvReverseMemStore store;
    store.SetLargestGroup(5);
    EXPECT_EQ(store.SaveYUVToFileEx(Pic(9).bytes.data(), 12, 9, 0, 0, 4, 2), CVxvReverseMemStore::kNotStored);
    CVxvReverseMemStore::TPicture out;
    std::vector<u32> drawn;
    // Groups come in newest first, each forwards: 50-54, 45-49, 40-44, 35-39.
    for (u32 g = 50; g >= 35; g -= 5) {
        for (u32 id = g; id < g + 5; ++id)
            EXPECT_EQ(store.SaveYUVToFileEx(Pic(id).bytes.data(), 12, id, id, id == g, 4, 2),
                      CVxvReverseMemStore::kStored);
        if (store.FullCount() < 20) {
            EXPECT_EQ(store.ReadYUVFromFileEx(&out), 0) << "drawing before 20 stored";
        }
    }
    EXPECT_TRUE(store.DrawingStarted());
    while (store.ReadYUVFromFileEx(&out)) {
        drawn.push_back(out.dwFrameId);
        EXPECT_EQ(out.vPic, Pic(out.dwFrameId).bytes);
    }
    // Drawing stops while fewer than the largest group + 2 pictures are stored.
    EXPECT_EQ(store.FullCount(), 6u);
    EXPECT_EQ(drawn, Range(54, 41));
    // The next group goes behind the pictures still held.
    for (u32 id = 30; id < 35; ++id) store.SaveYUVToFileEx(Pic(id).bytes.data(), 12, id, id, id == 30, 4, 2);
    drawn.clear();
    while (store.ReadYUVFromFileEx(&out)) drawn.push_back(out.dwFrameId);
    EXPECT_EQ(drawn, Range(40, 36));
}

TEST(ReverseMemStore, StoreIsBoundedAndLongGroupsAreCut) {
    CVxvReverseMemStore store;
    store.SetLargestGroup(5);
    // Nobody draws: groups keep coming, the store must not grow past its bound.
    for (u32 id = 0; id < 2000; ++id) store.SaveYUVToFileEx(Pic(id).bytes.data(), 12, id, id, id % 5 == 0, 4, 2);
    EXPECT_EQ(store.BufferCount(), 20u);
    EXPECT_LE(store.FullCount(), 20u);
    store.Clear();
    EXPECT_EQ(store.BufferCount(), 0u);
    // A group longer than the largest group is reported so the rest can be dropped.
    s32 last = 0;
    for (u32 id = 0; id < 3; ++id) store.SaveYUVToFileEx(Pic(id).bytes.data(), 12, id, id, id == 0, 4, 2);
    for (u32 id = 3; id < 10; ++id) last = store.SaveYUVToFileEx(Pic(id).bytes.data(), 12, id, id, id == 3, 4, 2);
    EXPECT_EQ(last, CVxvReverseMemStore::kStoredGroupFull);
}

class ReverseFileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/reverse-file-test-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        m_dir = templ;
        const char* old = std::getenv("TMPDIR");
        m_oldTmp = old ? old : "";
        m_hadTmp = old != nullptr;
        setenv("TMPDIR", m_dir.c_str(), 1);
    }
    void TearDown() override {
        if (m_hadTmp)
            setenv("TMPDIR", m_oldTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
        rmdir(m_dir.c_str());
    }
    std::vector<u32> Drain(CVxvReverseFileStore& fs) {
        std::vector<u32> ids;
        std::vector<u8> out(64);
        u32 len = 0, key = 0, ts = 0, step = 0;
        for (int misses = 0; misses < 3;) {
            if (fs.ReadFromFile(out.data(), 64, &len, &key, &ts, &step)) {
                EXPECT_EQ(len, 12u);
                EXPECT_EQ(out[0], static_cast<u8>(ts));
                ids.push_back(ts);
                misses = 0;
            } else {
                ++misses;
            }
        }
        return ids;
    }
    std::string m_dir, m_oldTmp;
    bool m_hadTmp = false;
};

TEST_F(ReverseFileStoreTest, FilesInPrivateFolderReadBackwardsAndRemoved) {
    std::string folder;
    {
        CVxvReverseFileStore fs;
        folder = fs.Folder();
        ASSERT_EQ(folder.rfind(m_dir + "/", 0), 0u) << folder;
        struct stat st {};
        ASSERT_EQ(stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // Newest group first (25-29), then the one before it (20-24) which joins it.
        for (u32 id = 25; id < 30; ++id) EXPECT_EQ(fs.SaveToFile2(Pic(id).bytes.data(), 12, id, id, id == 25, 4, 2), 1);
        for (u32 id = 20; id < 25; ++id) EXPECT_EQ(fs.SaveToFile2(Pic(id).bytes.data(), 12, id, id, id == 20, 4, 2), 1);
        EXPECT_EQ(access(fs.FileName(0).c_str(), F_OK), 0);
        EXPECT_EQ(Drain(fs), Range(29, 20));
        // A frame written before any key frame has no file to go to.
        fs.ResetReverseStore();
        EXPECT_EQ(fs.SaveToFile2(Pic(3).bytes.data(), 12, 3, 3, 0, 4, 2), 0);
        for (u32 id = 10; id < 13; ++id) fs.SaveToFile2(Pic(id).bytes.data(), 12, id, id, id == 10, 4, 2);
        EXPECT_EQ(access(fs.FileName(0).c_str(), F_OK), 0);
    }
    // The store's folder and the files left in it are gone with the store.
    EXPECT_NE(access(folder.c_str(), F_OK), 0);
}

TEST_F(ReverseFileStoreTest, AtSpeedEightEachFileHoldsOnlyItsKeyFrame) {
    CVxvReverseFileStore fs;
    fs.SetSpeed(8.0f);
    for (u32 g = 40; g >= 20; g -= 10)
        for (u32 id = g; id < g + 10; ++id) fs.SaveToFile2(Pic(id).bytes.data(), 12, id, id, id == g, 4, 2);
    fs.FinishWriteFile();
    EXPECT_EQ(Drain(fs), (std::vector<u32>{40, 30, 20}));
}

TEST_F(ReverseFileStoreTest, GroupLongerThanSeventyFiveFramesIsCut) {
    CVxvReverseFileStore fs;
    s32 stored = 0;
    for (u32 id = 0; id < 80; ++id) stored += fs.SaveToFile2(Pic(id).bytes.data(), 12, id, id, id == 0, 4, 2);
    EXPECT_EQ(stored, 75);
    fs.FinishWriteFile();
    EXPECT_EQ(Drain(fs), Range(74, 0));
}

}  // namespace
