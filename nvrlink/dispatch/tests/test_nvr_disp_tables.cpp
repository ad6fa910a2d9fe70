// The NVR settings dispatcher against the interfaces' operation table: every operation it
// builds has the table's mode, request and awaited replies, and every awaited reply is
// registered.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "nvrlink/core/disp_ops.h"
#include "nvrlink/core/name_table.h"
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

// Operations of the settings interface not built yet.
const std::set<std::string> kPending = {
    "RaidDelPtPrepare", "GetPtCapacity", "IntelligentTrackingQuery", "IntelligentTrackingMonitor", "IntelligentTrackingQueryImageDuery", "GetConfig",
    "GetNvrStatus", "GetNvrQRCode", "GetNvrQRCodeEx", "GetNvrQRCodeBMP", "GetNvrQRCodeBMPEx", "GetHardwareVersion",
    "GetEncChannelInfo", "SetEncChannelBaseInfo", "SetSpacepolicy",
    "ModifyDiskInfo", "ModifyPartition", "ModifyDiskSpacepolicy", "Shutdown",
    "ScrambleUserPwd", "LoadFinish", "RecoverFactorySet", "RestoreMainDb", "FindUppkg", "GetVersion", "SysUpgRate", "CancelUp20",
    "PingDecet", "StopPingDecet", "StopSerialPort", "Reboot", "Sleep", "WakeUp",
    "DvsUpdateFinsih20",
    "GetUserDefineData", "SaveUserDefineData", "DeleteUserDefineData", "GetSharpParam40", "SaveTwProjCyclePlan40",
    "SetFullScreen30", "SetSecshow30", "GetOutputModeInfo30", "GetDisplayParamter", "SetDisplayParamter",
    "GetSensorIOList", "GetQ7XFDisplayEffect", "SetQ7XFDisplayEffect", "Q7XfGetOutputModeInfo",
    "GetQ7XFMpuChnStatus", "SetQ7XFMpuStyle", "GetQ8XFMpuStyle", "SetQ8XFMpuStyle", "StartRTSPDvs", "StopRTSPDvs",
    "GetHISIQ7XFDecFrame", "SetQ7XFMpuStyleEx", "Q8XfGetOutputModeInfo", "GetQ7XFSdDis", "SetQ7XFSdDis",
    "SwitchChannel", "GetQ7XRetransParams", "SetQ7XRetransParams", "GetQ7XAudioEncChnParams",
    "GetQ7XAudioEncChnParamsEx", "GetQ7XEncodecChnParams", "GetQ7XP2PStatus", "SetQ7XEncodecChnParams",
    "SetQ7XAudioEncChnParams", "SetQ7XAudioEncChnParamsEx", "GetQ7XAudioDecChnParams", "GetQ8XFAudioDecChnParams",
    "SetQ7XAudioDecChnParams", "SetQ8XFAudioDecChnParams", "GetQ7XFAudioChnStatus", "GetCutLineParamSyn30",
    "SetCutLine30", "GetInitiatorName", "ModifyInitiatorName", "GetPortalTable30", "RefreshPortalTable30",
    "AddTargetPortal", "DeleteTargetPortal", "GetTargetsTable30", "RefreshTargetsTable30", "GetTargetsDetail",
    "TargetLogon", "TargetLogout", "QueryLiteBakup", "ReduceVideoRate", "BeginUploadPkg", "BeginUploadPkgEx", "BeginUploadPkgEx2", "UploadProgress", "DownPkg",
    "HandleAlarmLinkageNty", "DownloadDb", "DelAllBakDb", "UploadDb", "GetPtmountDbPath",
    "GetSecResAdaptive", "SetSecResAdaptive",
    "Q7XfGetVideoChnStatus", "Q7XfGetVideoChnStatusEx", "Ping", "GetMonitorConnstat",
    "KeyBoardMsg", "SetVideoMosaicArea", "SetVirtualChnCfg", "GetVirtualChnCfg",
    "GetVirtualChnCapability", "GetPuResList", "SetQ7XFVirtualChnCfg", "GetQ7XF4KVirtualChnCfg", "GetCustomCycCfg",
    "SetCustomCycCfg"
};

}  // namespace

TEST(NvrDispTables, EveryBuiltOperationMatchesItsTableRow) {
    std::set<uint16_t> registered;
    for (const auto& row : CNVRDisp::Events()) registered.insert(row.wEvent);
    unsigned found = 0;
    for (unsigned i = 0; i < g_atDispOpsCount; i++) {
        const TDispOpRow& row = g_atDispOps[i];
        if (std::strcmp(row.pszIface, "INVRDisp") != 0) continue;
        SCOPED_TRACE(row.pszOp);
        const TDispOpDef& op = CNVRDisp::Op(row.pszOp);
        if (op.pszOp[0] == 0) {
            EXPECT_TRUE(kPending.count(row.pszOp)) << "operation missing";
            continue;
        }
        found++;
        EXPECT_FALSE(kPending.count(row.pszOp)) << "built but listed as pending";
        EXPECT_EQ(NcLibDispOpModeName(op.eMode), std::string(NcLibDispOpModeName(row.eMode)));
        EXPECT_EQ(EventName(op.wReq), EventName(row.byEventNum ? row.awEvent[0] : 0));
        if (op.eMode == DISP_OP_POSTS || op.eMode == DISP_OP_NONE) {
            EXPECT_EQ(op.awWait[0], 0);
            continue;
        }
        EXPECT_EQ(EventName(op.awWait[0]), ReplyName(NcLibEventName(op.wReq), "_ACK"));
        EXPECT_TRUE(registered.count(op.awWait[0])) << EventName(op.awWait[0]) << " not registered";
        // The ONVIF switch read has no NACK: it awaits its ACK alone.
        if (std::string(row.pszOp) == "GetOnvifTimeSync") {
            EXPECT_EQ(op.awWait[1], 0);
            continue;
        }
        EXPECT_EQ(EventName(op.awWait[1]), ReplyName(NcLibEventName(op.wReq), "_NACK"));
        EXPECT_TRUE(registered.count(op.awWait[1])) << EventName(op.awWait[1]) << " not registered";
    }
    EXPECT_EQ(found, CNVRDisp::Ops().size()) << "operations outside the table";
    (void)CNVRDisp::Events();
    EXPECT_EQ(NcDispUnknownNames(), 0u);
}
