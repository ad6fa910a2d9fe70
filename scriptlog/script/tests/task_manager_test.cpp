// The task manager on its own.
#include <gtest/gtest.h>

#include <string>

#include "scriptlog/script/task_manager.h"

TEST(TaskManager, RecordsAndIds) {
    CTaskManager manager(2, 3);
    EXPECT_EQ(manager.GetTaskSche(1), -1);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(manager.DumpTask(), 1);
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "   PrjID  TaskID   Type     TID    Sche       State\n");

    // A task text that names no engine runs nothing; the task still ends and is removed.
    ASSERT_EQ(manager.AddTask(1, 0, "<script manager=0><![CDATA[int a;]]></script>"), 0);
    EXPECT_EQ(manager.GetTaskSche(1), 0);
    int32_t nStillListed = manager.AddTask(1, 0, "<script manager=0><![CDATA[int a;]]></script>");
    EXPECT_TRUE(nStillListed == kTaskIdInUse || nStillListed == 0);
    manager.WaitTask(1, nullptr, nullptr);
    EXPECT_EQ(manager.GetTaskSche(1), -1);
    EXPECT_EQ(manager.SetTaskCmd(1, 5, TASK_DROPPED, false), kTaskNotFound);
    EXPECT_EQ(manager.ReleaseTask(1), kTaskNotFound);

    // A text that is no XML at all ends the same way.
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(manager.AddTask(2, 0, "not xml <"), 0);
    manager.WaitTask(-1, nullptr, nullptr);
    std::fflush(stdout);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(manager.GetTaskSche(2), -1);
}
