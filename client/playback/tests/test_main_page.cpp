// The playback page's routing of the record-query results to its tab and what a click on a
// row of its device list does.
#include <gtest/gtest.h>

#include <cstring>

#include "client/playback/playback_main_page.h"
#include "compat/uitk/tree.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

TEST(RecordQueryResults, LengthsAreThoseOfTheLibrarysRecords) {
    struct Case {
        UINT msg;
        uint16_t result;
        uint32_t count;  // items of a batch
        uint32_t len;
    } cases[] = {
        {WM_NCLIB30_GET_RECMONTHLIST_RES, 0, 0, 14},
        {WM_NCLIB30_GET_RECMONTHLIST_RES, 51, 0, 4},
        {WM_NCLIB30_QUERY_DVSEVENT_RES, 0, 0, 17},
        {WM_NCLIB30_QUERY_DVSEVENT_RES, 1, 0, 4},
        {WM_NCLIB30_QUERY_DVSREC_NTY, 0, 2, 109},
        {WM_NCLIB30_QUERY_DVSREC_NTY, 0, 0, 25},
        {WM_NCLIB30_QUERY_DVSREC_NTY, 0, 9999, 25 + 512 * 42},
        {WM_NCLIB30_QUERY_ALARM_NTY, 0, 3, 79},
        {WM_NCLIB30_QUERY_TAG_NTY, 0, 1, 64},
        {WM_NCLIB30_NVR_BEG_LOA_REC_RES, 0, 0, 118},
        {WM_NCLIB30_NVR_BEG_LOA_REC_RES, 1, 0, 4},
        {WM_NCLIB30_START_PLAYREC_RES, 0, 0, 0},
        {WM_NCLIB_NVR_MULTI_CTRL_RES, 0, 0, 0},
    };
    for (const Case& c : cases) {
        uint8_t rec[4];
        std::memcpy(rec, &c.count, 4);
        EXPECT_EQ(RecordQueryLength(c.msg, c.result, rec), c.len) << c.msg << "/" << c.result << "/" << c.count;
    }
    EXPECT_EQ(RecordQueryLength(WM_NCLIB30_GET_RECMONTHLIST_RES, 1, nullptr),
              0u);  // a time-out posted without a record
    // Batch download tasks (ids from 10000) ask month lists and days of their own.
    EXPECT_TRUE(IsPlaybackTabCaller(WM_NCLIB30_GET_RECMONTHLIST_RES, 16) &&
                IsPlaybackTabCaller(WM_NCLIB30_QUERY_DVSREC_NTY, 1001) &&
                IsPlaybackTabCaller(WM_NCLIB30_NVR_BEG_LOA_REC_RES, 10000) &&
                IsPlaybackTabCaller(WM_NCLIB30_GET_RECMONTHLIST_RES, 10000) &&
                IsPlaybackTabCaller(WM_NCLIB30_QUERY_DVSEVENT_RES, 10001) &&
                IsPlaybackTabCaller(WM_NCLIB30_QUERY_DVSREC_NTY, 65535));
    EXPECT_FALSE(IsPlaybackTabCaller(WM_NCLIB30_GET_RECMONTHLIST_RES, 0) ||
                 IsPlaybackTabCaller(WM_NCLIB30_GET_RECMONTHLIST_RES, 17) ||
                 IsPlaybackTabCaller(WM_NCLIB30_QUERY_DVSEVENT_RES, 1017) ||
                 IsPlaybackTabCaller(WM_NCLIB30_GET_RECMONTHLIST_RES, 2003) ||
                 IsPlaybackTabCaller(WM_NCLIB30_GET_RECMONTHLIST_RES, 5000) ||
                 IsPlaybackTabCaller(WM_NCLIB30_GET_RECMONTHLIST_RES, 1300) ||
                 IsPlaybackTabCaller(WM_NCLIB30_QUERY_DVSREC_NTY, 9999) ||
                 IsPlaybackTabCaller(WM_NCLIB30_QUERY_ALARM_NTY, 10000));
}

TEST(PlaybackListClicks, TheExpanderFoldsNvrsAndCamerasDragAnywhere) {
    TreeNode nvr, cam;
    nvr.level = 0;
    cam.level = 1;
    const struct {
        TreeNode* node;
        SIZE expander;
        int x;
        EPlaybackListClick want;
    } cases[] = {
        {&nvr, {2, 26}, 1, EPlaybackListClick::kNone},     {&nvr, {2, 26}, 2, EPlaybackListClick::kToggle},
        {&nvr, {2, 26}, 25, EPlaybackListClick::kToggle},  {&nvr, {2, 26}, 26, EPlaybackListClick::kNone},
        {&cam, {26, 50}, 30, EPlaybackListClick::kDrag},   {&cam, {26, 50}, 80, EPlaybackListClick::kDrag},
        {nullptr, {2, 26}, 10, EPlaybackListClick::kNone},
    };
    for (const auto& c : cases) EXPECT_EQ(PlaybackListClickAction(c.node, c.expander, c.x), c.want) << c.x;
}

}  // namespace
