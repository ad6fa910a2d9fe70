// The operation lists generated from the interfaces' tables against the lists the
// dispatchers were written with: the same operations, modes, requests and awaited replies.
#include <gtest/gtest.h>

#include <map>

#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/dispatch/audio_disp.h"
#include "nvrlink/dispatch/camera_disp.h"
#include "nvrlink/dispatch/disp_table_ops.h"
#include "nvrlink/dispatch/log_disp.h"
#include "nvrlink/dispatch/nvr_disp.h"
#include "nvrlink/dispatch/nvr_record.h"
#include "nvrlink/dispatch/pic_disp.h"
#include "nvrlink/dispatch/pu_disp.h"
#include "nvrlink/dispatch/tv_disp.h"
#include "nvrlink/dispatch/user_disp.h"
#include "nvrlink/dispatch/video_disp.h"

namespace {

// Indexes the operations generated for one interface by eOp, then looks up each operation of
// D::Ops() there and compares mode, request and both awaited replies. List order does not matter.
// With each written eOp listed once, the size check covers the other direction: an extra generated
// operation makes the counts differ.
template <class D>
void Compare(EDispIface iface) {
    SCOPED_TRACE(static_cast<int>(iface));
    std::map<EDispOpId, TDispOpDef> gen;
    // A map would silently drop a second entry with the same eOp, so the emplace result is
    // checked.
    for (const TDispOpDef& op : NcDispTableOps(iface)) EXPECT_TRUE(gen.emplace(op.eOp, op).second) << op.Name();
    EXPECT_EQ(gen.size(), D::Ops().size());
    for (const TDispOpDef& op : D::Ops()) {
        SCOPED_TRACE(op.Name());
        auto it = gen.find(op.eOp);
        // Ends only this Compare call; the remaining dispatchers are still compared.
        ASSERT_NE(it, gen.end());
        EXPECT_EQ(it->second.eMode, op.eMode);
        EXPECT_EQ(it->second.wReq, op.wReq);
        EXPECT_EQ(it->second.awWait[0], op.awWait[0]);
        EXPECT_EQ(it->second.awWait[1], op.awWait[1]);
    }
}

}  // namespace

TEST(DispGeneratedOps, SameAsTheWrittenLists) {
    // Nothing ties the class to the interface id, so each pair must be matched by hand.
    Compare<CAudioDisp>(kIfAudioDisp);
    Compare<CCameraDisp>(kIfCameraDisp);
    Compare<CLogDisp>(kIfLogDisp);
    Compare<CNVRDisp>(kIfNVRDisp);
    Compare<CNVRRecord>(kIfNVRRecord);
    Compare<CPicDisp>(kIfPicDisp);
    Compare<CPUDisp>(kIfPUDisp);
    Compare<CTVDisp>(kIfTVDisp);
    Compare<CUserDisp>(kIfUserDisp);
    Compare<CVideoDisp>(kIfVideoDisp);
}
