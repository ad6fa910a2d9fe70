// Backup folder names: the time zone codes, the two times, the channel and the camera name,
// and names that are too short or hold a field out of its range.
#include <gtest/gtest.h>

#include "recplayer/app/backup_folder_name.h"

namespace {

TEST(BackupFolderName, TimeZoneCodes) {
    const struct {
        int code, hours;
    } kCases[] = {{0, 8}, {8, 8}, {1, 1}, {14, 14}, {100, 0}, {101, -1}, {105, -5}, {112, -12}};
    for (const auto& c : kCases) {
        int hours = 99;
        ASSERT_TRUE(BackupTimeZoneHours(c.code, &hours)) << c.code;
        EXPECT_EQ(hours, c.hours) << c.code;
    }
    int hours = 0;
    EXPECT_FALSE(BackupTimeZoneHours(15, &hours));
    EXPECT_FALSE(BackupTimeZoneHours(113, &hours));
    EXPECT_FALSE(BackupTimeZoneHours(999, &hours));
}

TEST(BackupFolderName, ReadsTheFields) {
    TBackupFolderName n;
    ASSERT_TRUE(ParseBackupFolderName("/media/usb/BKUP008_20240102030405-20240102040506-12_Gate east", &n));
    EXPECT_EQ(n.nTimeZoneHours, 8);
    // 2024-01-02 03:04:05 at UTC+8 is 2024-01-01 19:04:05 UTC.
    EXPECT_EQ(n.llStart, 1704135845);
    EXPECT_EQ(n.llEnd, 1704135845 + 3600 + 60 + 1);
    EXPECT_EQ(n.nChannel, 12u);
    EXPECT_EQ(n.strCameraName, "Gate east");
    ASSERT_TRUE(ParseBackupFolderName("BKUP100_20240102030405_20240102040506_1_x", &n));
    EXPECT_EQ(n.llStart, 1704164645);
    EXPECT_EQ(n.strCameraName, "x");
}

TEST(BackupFolderName, RefusesMalformedNames) {
    const char* const kBad[] = {
        "BKUP008_20240102030405-20240102040506-1_",       // 40 characters: one short
        "BKUP008-20240102030405-20240102040506-1_cam",    // no "_" at 7
        "BKUPx08_20240102030405-20240102040506-1_cam",    // zone not decimal
        "BKUP150_20240102030405-20240102040506-1_cam",    // zone past -12
        "BKUP008_20241302030405-20240102040506-1_cam",    // month 13
        "BKUP008_21000102030405-20240102040506-1_cam",    // year 2100
        "BKUP008_20240132030405-20240102040506-1_cam",    // day 32
        "BKUP008_20240102250405-20240102040506-1_cam",    // hour 25
        "BKUP008_20240102030405-2024010204050x-1_cam",    // end not decimal
        "BKUP008_20240102030405-20240102040506-0_cam",    // channel 0
        "BKUP008_20240102030405-20240102040506-_cam",     // no channel
        "BKUP008_20240102030405-20240102040506-1x_cam",   // channel not decimal
        "BKUP008_20240102030405-20240102040506-99999_c",  // channel too long
        "BKUP008_20240102030405-20240102040506-12cam",    // no "_" after the channel
        "",
    };
    for (const char* name : kBad) EXPECT_FALSE(IsBackupFolderName(name)) << name;
    EXPECT_TRUE(IsBackupFolderName("BKUP008_20240102030405-20240102040506-1_c"));
}

}  // namespace
