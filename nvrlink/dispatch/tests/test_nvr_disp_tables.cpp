// The NVR settings dispatcher against the interfaces' operation table: every operation it
// builds has the table's mode, request and awaited replies, and every awaited reply is
// registered.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <string>

#include "nvrlink/core/dispatch/disp_ops.h"
#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/nvr_disp.h"

namespace {

std::string EventName(uint16_t ev) { return ev ? NcLibEventName(ev) : "-"; }

// NC_NVR<gen>_X_REQ -> NVR<gen>_NC_X_ACK / _NACK.
std::string ReplyName(std::string req, const char* suffix) {
    size_t gen = req.find('_', 3);
    std::string rest = req.substr(gen + 1);
    if (rest.size() > 4 && rest.compare(rest.size() - 4, 4, "_REQ") == 0) rest.resize(rest.size() - 4);
    return req.substr(3, gen - 3) + "_NC_" + rest + suffix;
}

// Slots of the interface table whose operation the dispatcher builds under another name
// and request: the slot of the primal-setting control (the table names a configuration
// read) and the NVR timer's slot.
const std::map<std::string, std::string> kBuiltAs = {
    {"GetConfig", "CtrlPrimalSetting"},
    {"SaveTwProjCyclePlan40", "StartNvrTimer"},
};

// Requests whose replies do not follow the naming rule, and the replies they await.
const std::map<std::string, std::pair<std::string, std::string>> kOwnReplies = {
    {"NC_NVR_GET_DECODER_RETRANS_PARAM", {"NVR_NC_GET_DECODER_RETRANS_ACK", "NVR_NC_GET_DECODER_RETRANS_NACK"}},
    {"NC_NVR_SET_DECODER_RETRANS_PARAM", {"NVR_NC_SET_DECODER_RETRANS_ACK", "NVR_NC_SET_DECODER_RETRANS_NACK"}},
    {"NC_NVR40_SAVE_USER_DATA_REQ", {"NVR40_NC_NVR40_SAVE_USER_DATA_ACK", "NVR40_NC_NVR40_SAVE_USER_DATA_NACK"}},
    {"NC_NVR40_GET_SHARP_PARAM_REQ", {"NVR40_NC_NVR40_GET_SHARP_PARAM_ACK", "NVR40_NC_NVR40_GET_SHARP_PARAM_NACK"}},
};

// Operations that await their ACK alone: the ONVIF switch read and the P2P status, whose
// refusal the client never hears of.
const std::set<std::string> kAckOnly = {"GetOnvifTimeSync", "GetNvrQRCode", "GetNvrQRCodeEx"};

}  // namespace

TEST(NvrDispTables, EveryBuiltOperationMatchesItsTableRow) {
    std::set<uint16_t> registered;
    for (const auto& row : CNVRDisp::Events()) registered.insert(row.wEvent);
    unsigned found = 0;
    for (unsigned i = 0; i < g_atDispOpsCount; i++) {
        const TDispOpRow& row = g_atDispOps[i];
        if (std::strcmp(row.pszIface, "INVRDisp") != 0) continue;
        SCOPED_TRACE(row.pszOp);
        auto renamed = kBuiltAs.find(row.pszOp);
        const bool own = renamed != kBuiltAs.end();
        const TDispOpDef& op = CNVRDisp::Op(own ? NcLibDispOpId(renamed->second.c_str()) : row.eId);
        ASSERT_NE(op.eOp, kOpNone) << "operation missing";
        found++;
        EXPECT_EQ(NcLibDispOpModeName(op.eMode), std::string(NcLibDispOpModeName(row.eMode)));
        if (!own) {
            EXPECT_EQ(EventName(op.wReq), EventName(row.byEventNum ? row.awEvent[0] : 0));
        }
        if (op.eMode == DISP_OP_POSTS || op.eMode == DISP_OP_NONE) {
            EXPECT_EQ(op.awWait[0], 0);
            continue;
        }
        const std::string req = NcLibEventName(op.wReq);
        auto replies = kOwnReplies.find(req);
        const std::string ack = replies != kOwnReplies.end() ? replies->second.first : ReplyName(req, "_ACK");
        const std::string nack = replies != kOwnReplies.end() ? replies->second.second : ReplyName(req, "_NACK");
        EXPECT_EQ(EventName(op.awWait[0]), ack);
        EXPECT_TRUE(registered.count(op.awWait[0])) << EventName(op.awWait[0]) << " not registered";
        if (kAckOnly.count(row.pszOp)) {
            EXPECT_EQ(op.awWait[1], 0);
            continue;
        }
        EXPECT_EQ(EventName(op.awWait[1]), nack);
        EXPECT_TRUE(registered.count(op.awWait[1])) << EventName(op.awWait[1]) << " not registered";
    }
    EXPECT_EQ(found, CNVRDisp::Ops().size()) << "operations outside the table";
    // An event stands in one domain's table only.
    std::set<std::pair<uint16_t, int>> seen;
    for (const auto& row : CNVRDisp::Events())
        EXPECT_TRUE(seen.insert({row.wEvent, row.eForm == DISP_LONG}).second) << EventName(row.wEvent) << " twice";
}
