// Byte layouts of the synopsis task requests, written by hand, the alias field's limit and
// the share path of a finished task.
#include <gtest/gtest.h>

#include <cstring>

#include "client/summary/summary_task.h"
#include "client/summary/summary_task_lists.h"

using namespace synview;

namespace {

// Expected bodies start as zeros and are compared as whole vectors, so a stray byte in a field the
// test does not name fails as surely as a wrong length.
std::vector<uint8_t> Zeros(size_t n) { return std::vector<uint8_t>(n, 0); }

}  // namespace

TEST(SummaryTaskBytes, RunningQueryAsksForEveryUnfinishedState) {
    std::vector<uint8_t> want = Zeros(38);
    want[0] = 4;
    // 27 is 1 + 2 + 8 + 16, the low five bits without 4; 4 is what the finished search puts in
    // this same byte.
    want[18] = 27;
    EXPECT_EQ(RunningTaskQuery(), want);
}

TEST(SummaryTaskBytes, FinishedSearchCarriesTimesAndCamera) {
    std::vector<uint8_t> all = Zeros(38);
    all[0] = 5;
    // Both times are stored low byte first, the start at 10 and the end at 14.
    all[10] = 0x78, all[11] = 0x56, all[12] = 0x34, all[13] = 0x12;
    all[14] = 0xf0, all[15] = 0xde, all[16] = 0xbc, all[17] = 0x1a;
    all[18] = 4;
    EXPECT_EQ(FinishedTaskQuery(0x12345678, 0x1abcdef0, nullptr), all);

    TSummaryQueryTerms cam;
    cam.byDevice = 3;
    cam.byChannel = 9;
    std::vector<uint8_t> one = all;
    one[0] = 7;
    // Naming a camera turns byte 0 from 5 into 7 and fills bytes 2 and 7. The test never sets the
    // 255 in byte 3, so it has to come without the caller's help.
    one[2] = 3, one[3] = 255, one[7] = 9;
    EXPECT_EQ(FinishedTaskQuery(0x12345678, 0x1abcdef0, &cam), one);
}

TEST(SummaryTaskBytes, SequenceAndBatchBodies) {
    const std::vector<uint8_t> seq = BuildTaskSeq({{0x0102, 7}, {0x0a0b0c0d, 0x100}});
    // The count comes first, then all the ids, then all the sequence numbers in the same order;
    // the pairs are not interleaved. 0x100 therefore ends the body as 0, 1, 0, 0.
    const std::vector<uint8_t> wantSeq = {2, 0, 0, 0, 0x02, 0x01, 0, 0, 0x0d, 0x0c, 0x0b, 0x0a, 7, 0, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(seq, wantSeq);

    const std::vector<uint8_t> batch = BuildBatchOper(kBatchDelete, {5, 0x01020304});
    // The operation is at 0, the count at 2 and the ids start at 10, so two tasks make 10 + 2 * 4
    // = 18 bytes.
    const std::vector<uint8_t> wantBatch = {3, 0, 2, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 4, 3, 2, 1};
    EXPECT_EQ(batch, wantBatch);
}

TEST(SummaryTaskBytes, RecordFieldsAtTheirOffsets) {
    // TaskFromBytes is given a pointer and no length, so the array has to be a full record.
    uint8_t rec[721] = {};
    rec[0] = 42;
    rec[4] = 1;
    rec[6] = 2;
    rec[11] = 5;
    rec[183] = 1;
    rec[187] = 9;
    rec[192] = 55;
    std::memcpy(rec + 118, "Gate", 4);
    std::memcpy(rec + 205, "/MTQ6142/disk/a/b/", 18);
    std::memcpy(rec + 455, std::string(250, 'f').data(), 250);  // a full field has no zero
    const TSummaryTaskInfo task = TaskFromBytes(rec);
    EXPECT_EQ(task.dwTaskId, 42u);
    EXPECT_EQ(TaskByte(task, kTaskReady), 1);
    EXPECT_EQ(TaskByte(task, kTaskDevice), 2);
    EXPECT_EQ(TaskByte(task, kTaskChannel), 5);
    EXPECT_EQ(TaskState(task), kStateRunning);
    EXPECT_EQ(TaskSeq(task), 9u);
    EXPECT_EQ(TaskAlias(task), "Gate");
    EXPECT_EQ(TaskText(task, kTaskFolder, kTaskFolderField), "/MTQ6142/disk/a/b/");
    EXPECT_EQ(TaskText(task, kTaskFile, kTaskFileField), std::string(250, 'f'));
}

// The field holds 64 bytes and a zero: a name is measured in the bytes it is stored in.
TEST(SummaryTaskBytes, AliasFitsItsFieldInBytes) {
    struct Case {
        std::string name;
        bool fits;
    } cases[] = {
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
        {"", true},
    };
    std::string han21, han22;
    // Each character takes three bytes: 21 of them fit in 64, while 22 need 66 and would pass only
    // if characters were counted.
    for (int i = 0; i < 21; ++i) han21 += "\xe5\x90\x8d";  // 63 bytes
    han22 = han21 + "\xe5\x90\x8d";                        // 66 bytes, 22 characters
    EXPECT_TRUE(AliasFits(han21));
    EXPECT_FALSE(AliasFits(han22));
    for (const Case& c : cases) EXPECT_EQ(AliasFits(c.name), c.fits) << c.name.size();

    TSummaryTaskInfo task;
    // A guard byte just past the field shows whether the longest alias or its closing zero runs
    // over.
    std::memset(reinterpret_cast<uint8_t*>(&task) + kTaskAlias + kTaskAliasField, 0x5a, 1);
    ASSERT_TRUE(SetTaskAlias(task, std::string(64, 'b')));
    EXPECT_EQ(TaskAlias(task), std::string(64, 'b'));
    EXPECT_EQ(TaskByte(task, kTaskAlias + 64), 0);
    EXPECT_EQ(TaskByte(task, kTaskAlias + kTaskAliasField), 0x5a);  // the next field is untouched
    // A refused alias leaves the earlier one whole rather than cut or cleared.
    EXPECT_FALSE(SetTaskAlias(task, han22));
    EXPECT_EQ(TaskAlias(task), std::string(64, 'b'));
}

TEST(SummaryTaskBytes, ShareFolderOfATask) {
    struct Case {
        const char* addr;
        const char* folder;
        const char* file;
        // An empty path means refusal; an empty folder and file still give the root of the share.
        // The file name is joined without a separator, so "plain" and "v1" become "plainv1".
        const char* path;
    } cases[] = {
        {"10.0.0.5", "/MTQ6142/disk/sum/t1/", "v1", "\\\\10.0.0.5\\share1\\sum\\t1/v1"},
        {"10.0.0.5", "/other/t1/", "v1", "\\\\10.0.0.5\\share1\\\\other/t1/v1"},
        {"10.0.0.5", "plain", "v1", "\\\\10.0.0.5\\share1\\plainv1"},
        {"10.0.0.5", "", "", "\\\\10.0.0.5\\share1\\"},
        // Nothing may lead out of the share.
        {"10.0.0.5", "/MTQ6142/disk/../../etc/", "v1", ""},
        {"10.0.0.5", "/MTQ6142/disk/a\\..\\b/", "v1", ""},
        {"10.0.0.5", "/MTQ6142/disk/a/", "..", ""},
        {"10.0.0.5", "/MTQ6142/disk/a/", "x/y", ""},
        {"10.0.0.5\\c$", "/MTQ6142/disk/a/", "v1", ""},
        {"", "/MTQ6142/disk/a/", "v1", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SummaryShareFolder(c.addr, c.folder, c.file), c.path) << c.folder << c.file;
}
