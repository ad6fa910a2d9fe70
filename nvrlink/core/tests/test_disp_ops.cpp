// The generated operation tables of the dispatch interfaces, checked against rows written
// by hand from the interface descriptions (event numbers from the event-number table).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "nvrlink/core/dispatch/disp_ops.h"

namespace {

// Checks the operation table by looking up rows by interface and operation name and comparing them
// with expected values, then walks the whole table for rules that hold in every row. A Row holds
// one expected entry, and its events vector supplies both the expected count and the numbers in
// order. The walk ties the mode to the events: a row with DISP_OP_NONE has no event, and a row
// with another mode has at least one.
struct Row {
    const char* iface;
    const char* op;
    uint16_t index;
    EDispOpMode mode;
    std::vector<uint16_t> events;
};

}  // namespace

TEST(DispOps, SampleRowsMatchTheInterfaceTables) {
    // Some operation names occur under two interfaces, such as ScrambleUserPwd with index 51 in
    // INVRDisp and 10 in IUserDisp, so a lookup that ignored the interface would return a wrong
    // row.
    const Row rows[] = {
        {"IAudioDisp", "SetAudioConfig20", 1, DISP_OP_TRACKED, {13330}},
        {"IPUDisp", "GetChhGroupList20", 8, DISP_OP_TRACKED, {15409}},
        {"IPUDisp", "AllDvsRefreshStatus", 26, DISP_OP_TRACKED, {13146}},
        {"IPUDisp", "GetDevInfo", 27, DISP_OP_TRACKED, {13150}},
        {"IPUDisp", "AddWorkingDevice", 12, DISP_OP_FLAG, {13110}},
        {"IVideoDisp", "GetMpuCyclePlanEx", 12, DISP_OP_TRACKED, {14110}},
        {"IVideoDisp", "GetMpuSchemeEx", 25, DISP_OP_TRACKED, {14050}},
        {"IVideoDisp", "GetMpuStatus", 31, DISP_OP_TRACKED, {14140}},
        {"IVideoDisp", "FocusChannel", 32, DISP_OP_NONE, {}},
        {"INVRDisp", "GetPartitionTb", 41, DISP_OP_TRACKED, {14520}},
        {"INVRDisp", "GetHdStatus", 45, DISP_OP_TRACKED, {14510}},
        {"INVRDisp", "ScrambleUserPwd", 51, DISP_OP_NONE, {}},
        {"INVRDisp", "Reserved1", 69, DISP_OP_NONE, {}},
        {"INVRDisp", "GetAllRecordConfig", 80, DISP_OP_TRACKED, {13835}},
        {"INVRDisp", "GetOutputModeInfo30", 112, DISP_OP_POSTS, {16094, 16096, 16098}},
        {"INVRDisp", "GetCutLine30", 148, DISP_OP_TRACKED, {16119}},
        {"INVRDisp", "SetKWTPcfg", 203, DISP_OP_WAITS, {17321}},
        {"INVRRecord", "GetRecordParamEx", 25, DISP_OP_WAITS, {13820}},
        {"INVRRecord", "SetRecordParam", 26, DISP_OP_FLAG, {13825}},
        {"INVRRecord", "HandlePlayProgressNty", 15, DISP_OP_NONE, {}},
        {"INVRRecord", "BatOperExtRaTask", 87, DISP_OP_WAITS, {17009}},
        {"IPicDisp", "PicDownloadSuc20", 8, DISP_OP_POSTS, {15530, 15531}},
        {"ITVDisp", "Reserved1", 9, DISP_OP_NONE, {}},
        {"IUserDisp", "ScrambleUserPwd", 10, DISP_OP_NONE, {}},
        {"ILogDisp", "QueryLog", 1, DISP_OP_TRACKED, {14200}},
        {"ILogDisp", "DelLog", 2, DISP_OP_TRACKED, {14210}},
    };
    for (const Row& r : rows) {
        const TDispOpRow* t = NcLibFindDispOp(r.iface, r.op);
        // Has to be an ASSERT, because the lines below dereference t.
        ASSERT_NE(t, nullptr) << r.iface << "::" << r.op;
        // Indexes count from 1 within each interface: ILogDisp has two operations, numbered 1 and
        // 2, and index 87 in INVRRecord equals its count.
        EXPECT_EQ(t->wIndex, r.index) << r.op;
        EXPECT_EQ(t->eMode, r.mode) << r.op << " " << NcLibDispOpModeName(t->eMode);
        // The sizes must agree before the loop compares entry by entry; otherwise it could read
        // awEvent entries that the row does not use.
        ASSERT_EQ(t->byEventNum, r.events.size()) << r.op;
        for (size_t i = 0; i < r.events.size(); i++) EXPECT_EQ(t->awEvent[i], r.events[i]) << r.op << " " << i;
    }
}

TEST(DispOps, InterfacesAndLookups) {
    const struct {
        const char* iface;
        unsigned count;
    } sizes[] = {
        {"IAudioDisp", 8}, {"ICameraDisp", 9}, {"ILogDisp", 2},    {"IPicDisp", 25},  {"IPUDisp", 49},
        {"ITVDisp", 24},   {"IUserDisp", 31},  {"IVideoDisp", 35}, {"INVRDisp", 207}, {"INVRRecord", 87},
    };
    for (const auto& s : sizes) EXPECT_EQ(NcLibDispOpCount(s.iface), s.count) << s.iface;
    // An unknown interface name counts as 0 operations instead of failing.
    EXPECT_EQ(NcLibDispOpCount("IManagerDisp"), 0u);
    // Overloads that the NVR cannot tell apart send the same event.
    const TDispOpRow* a = NcLibFindDispOp("INVRDisp", "SetSystemParam");
    const TDispOpRow* b = NcLibFindDispOp("INVRDisp", "SetSystemParamEx");
    ASSERT_TRUE(a && b);
    // Without this check, two rows that both lacked an event would pass the comparison below as 0
    // == 0.
    EXPECT_NE(a->awEvent[0], 0);
    EXPECT_EQ(a->awEvent[0], b->awEvent[0]);
    // DelLog exists, but under ILogDisp, so the interface has to match as well as the name.
    EXPECT_EQ(NcLibFindDispOp("INVRDisp", "DelLog"), nullptr);
    EXPECT_EQ(NcLibFindDispOp(nullptr, "DelLog"), nullptr);
    // Every row that sends names known events; rows without a request name none.
    for (unsigned i = 0; i < g_atDispOpsCount; i++) {
        const TDispOpRow& r = g_atDispOps[i];
        if (r.eMode == DISP_OP_NONE) {
            EXPECT_EQ(r.byEventNum, 0) << r.pszOp;
        } else {
            ASSERT_GE(r.byEventNum, 1) << r.pszOp;
            // 13000 is only a lower bound; it catches an entry left at 0 within the counted
            // events, not a wrong number above the bound.
            for (unsigned e = 0; e < r.byEventNum; e++) EXPECT_GE(r.awEvent[e], 13000) << r.pszOp;
        }
    }
}
