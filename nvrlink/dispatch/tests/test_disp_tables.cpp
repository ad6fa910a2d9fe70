// Every operation of the dispatchers against the interfaces' operation table: present,
// built with the table's mode and request event, awaiting the replies its protocol names,
// and every awaited reply registered with the dispatcher that waits for it.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "nvrlink/core/dispatch/disp_ops.h"
#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/dispatch/audio_disp.h"
#include "nvrlink/dispatch/camera_disp.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/nvr_record.h"
#include "nvrlink/dispatch/pic_disp.h"
#include "nvrlink/dispatch/video_disp.h"

namespace {

// The reply of a request by the protocol's naming: NC_NVR<gen>_X_REQ -> NVR<gen>_NC_X_ACK.
std::string ReplyName(std::string req, const char* suffix) {
    size_t gen = req.find('_', 3);              // after "NC_NVR" and its generation digits
    std::string head = req.substr(3, gen - 3);  // "NVR", "NVR20", ...
    std::string rest = req.substr(gen + 1);
    for (const char* tail : {"_REQ", "_CMD"})
        if (rest.size() > 4 && rest.compare(rest.size() - 4, 4, tail) == 0) rest.resize(rest.size() - 4);
    return head + "_NC_" + rest + suffix;
}

// Replies that the operations' own tables name apart from the naming rule.
struct TAwaitException {
    const char* op;
    const char* ack;
    const char* nack;
};
const TAwaitException kExceptions[] = {
    {"GetMpuCyclePlanEx", "NVR30_NC_GET_MPUCYCLEPLAN4_ACK", "NVR_NC_GET_MPUCYCLEPLAN_NACK"},
    {"GetMpuSchemeEx", "NVR30_NC_GET_MPUSCHEME4_ACK", "NVR_NC_GET_MPUSCHEME_NACK"},
    {"GetCamParamAck", "NC_NVR_GET_CAMPARAM_ACK", "NC_NVR_GET_CAMPARAM_NACK"},
    // The protocol's own spelling of this NACK.
    {"ModifyMpuCyclePlan", "NVR_NC_MODIFY_MPUCYCLEPLAN_ACK", "NVR_NC_MODIFYE_MPUCYCLEPLAN_NACK"},
    {"ModifyMpuCyclePlanEx", "NVR_NC_MODIFY_MPUCYCLEPLAN_ACK", "NVR_NC_MODIFYE_MPUCYCLEPLAN_NACK"},
};

// Record operations of the operation table that this dispatcher does not build yet.
const std::set<std::string> kRecordPending = {};

std::string EventName(uint16_t ev) { return ev ? NcLibEventName(ev) : "-"; }

template <class D>
void WalkTable(const char* iface, const std::set<std::string>& pending, unsigned outside = 0) {
    SCOPED_TRACE(iface);
    std::set<uint16_t> registered;
    for (const auto& row : D::Events()) registered.insert(row.wEvent);
    unsigned found = 0;
    for (unsigned i = 0; i < g_atDispOpsCount; i++) {
        const TDispOpRow& row = g_atDispOps[i];
        if (std::strcmp(row.pszIface, iface) != 0) continue;
        SCOPED_TRACE(row.pszOp);
        const TDispOpDef& op = D::Op(row.eId);
        if (op.eOp == kOpNone) {
            EXPECT_TRUE(pending.count(row.pszOp)) << "operation missing";
            continue;
        }
        found++;
        EXPECT_FALSE(pending.count(row.pszOp)) << "built but listed as pending";
        EXPECT_EQ(NcLibDispOpModeName(op.eMode), std::string(NcLibDispOpModeName(row.eMode)));
        EXPECT_EQ(EventName(op.wReq), EventName(row.byEventNum ? row.awEvent[0] : 0));
        if (op.eMode == DISP_OP_POSTS || op.eMode == DISP_OP_NONE) {
            EXPECT_EQ(op.awWait[0], 0);
            EXPECT_EQ(op.awWait[1], 0);
            continue;
        }
        std::string ack = ReplyName(NcLibEventName(op.wReq), "_ACK");
        std::string nack = ReplyName(NcLibEventName(op.wReq), "_NACK");
        for (const TAwaitException& e : kExceptions)
            if (std::strcmp(e.op, row.pszOp) == 0) ack = e.ack, nack = e.nack;
        EXPECT_EQ(EventName(op.awWait[0]), ack);
        EXPECT_EQ(EventName(op.awWait[1]), nack);
        // An awaited reply that no handler takes would leave its caller waiting.
        EXPECT_TRUE(registered.count(op.awWait[0])) << EventName(op.awWait[0]) << " not registered";
        EXPECT_TRUE(registered.count(op.awWait[1])) << EventName(op.awWait[1]) << " not registered";
    }
    EXPECT_GT(found, 0u);
    EXPECT_EQ(found + outside, D::Ops().size()) << "operations outside the table";
}

}  // namespace

TEST(DispTables, EveryOperationMatchesItsTableRow) {
    WalkTable<CAudioDisp>("IAudioDisp", {});
    WalkTable<CCameraDisp>("ICameraDisp", {});
    WalkTable<CVideoDisp>("IVideoDisp", {});
    WalkTable<CNVRRecord>("INVRRecord", kRecordPending);
    // The picture dispatcher's operation list has DownloadGrabPic (a request of its own)
    // where the operation table has a third query form.
    WalkTable<CPicDisp>("IPicDisp", {"QueryGrabPicEx"}, 1);
    EXPECT_EQ(CPicDisp::Op(kOpDownloadGrabPic).wReq, NC_NVR_DOWNLOAD_GRABP_REQ);
}

TEST(DispTables, EveryEventIsNamed) {
    for (const auto& r : CVideoDisp::Events()) EXPECT_NE(r.wEvent, 0);
    for (const auto& r : CNVRRecord::Events()) EXPECT_NE(r.wEvent, 0);
}

TEST(DispTables, EventCountsOfTheSwitches) {
    // Each dispatcher registers exactly the events of its switches (84 for the live view).
    std::set<uint16_t> ev;
    for (const auto& r : CVideoDisp::Events()) ev.insert(r.wEvent);
    EXPECT_EQ(ev.size(), 84u);
    EXPECT_EQ(CAudioDisp::Events().size(), 14u);
    EXPECT_EQ(CCameraDisp::Events().size(), 20u);
    EXPECT_EQ(CPicDisp::Events().size(), 39u);
    EXPECT_EQ(CNVRRecord::Events().size(), 215u);  // 202 short-format events and 13 long-format ones
}
