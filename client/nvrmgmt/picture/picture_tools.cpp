#include "client/nvrmgmt/picture/picture_tools.h"

#include <cstring>
#include <string>

#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/tool_factory.h"
#include "client/nvrmgmt/alarm/nvr_alarm_env.h"
#include "client/nvrmgmt/picture/nvr_pic_query_wnd.h"
#include "client/nvrmgmt/picture/nvr_pic_snapshot_wnd.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

// The picture dispatcher of an NVR of the owner's data centre.
IPicDisp* PicDispOf(CMonitorWndBase* owner, uint8_t insId) {
    IManagerDisp* m = NvrManagerOf(owner, insId);
    return m ? m->GetPicDisp() : nullptr;
}

// The NVRs of the owner's data centre, as both picture windows reach them.
void FillPicReach(TNvrPicReach* env, CMonitorWndBase* owner) {
    env->lib = [owner](uint8_t insId) { return NvrLibOf(owner, insId); };
    env->nvrDisp = [owner](uint8_t insId) { return NvrDispatcherOf(owner, insId); };
    env->picDisp = [owner](uint8_t insId) { return PicDispOf(owner, insId); };
}

// One for the program, kept by the main monitor window, for the camera of the row the
// operator chose.
CWindowWnd* MakePicSnapShot(CMonitorWndBase* owner, const TToolTarget& target) {
    TNvrPicSnapEnv env;
    FillPicReach(&env, owner);
    env.closed = ForgetHook(owner, EMonitorTool::PicSnapShot);
    auto* wnd = new CNVRPicSnapShotWnd(std::move(env));
    wnd->m_byNvrInsId = uint8_t(target.insId);
    wnd->m_byDevId = target.devId;
    wnd->m_byChnId = target.chn;
    return OpenTool(wnd, owner, target, "NVRPicSnapShotWnd", EToolPlace::Centred);
}

// One for the program, kept by the main monitor window, for the NVR the operator chose; the
// picture folder is the client's, read at every download.
CWindowWnd* MakePicQuery(CMonitorWndBase* owner, const TToolTarget& target) {
    TNvrPicQueryEnv env;
    FillPicReach(&env, owner);
    env.timeZone = [owner](uint8_t insId) { return AlarmTimeZoneOf(NvrLibOf(owner, insId)); };
    env.picPath = [owner]() -> std::string {
        CNcLocalDataCenter* center = CenterOf(owner);
        if (!center) return {};
        std::string path(center->m_szPicPath, strnlen(center->m_szPicPath, sizeof center->m_szPicPath));
        if (!path.empty() && path.back() != '/') path += '/';
        return path;
    };
    // Reached by its remote address through a SOCKS5 proxy: downloads warn that they may be slow.
    env.throughProxy = [owner](uint8_t insId) {
        constexpr uint8_t kLoginRemote = 1;
        const CNcNvrData* nvr = NvrOf(owner, insId);
        return nvr && nvr->DefaultLoginMode == kLoginRemote && nvr->IsUseSocks5 != 0;
    };
    env.closed = ForgetHook(owner, EMonitorTool::PicSnapShotQuery);
    auto* wnd = new CNVRPicSnapShotQueryWnd(std::move(env));
    wnd->m_byNvrInsId = uint8_t(target.insId);
    return OpenTool(wnd, owner, target, "NVRPicSnapShotQueryWnd", EToolPlace::Centred);
}

}  // namespace

void RegisterPictureTools() {
    SetMonitorToolFactories({
        {EMonitorTool::PicSnapShot, MakePicSnapShot},
        {EMonitorTool::PicSnapShotQuery, MakePicQuery},
    });
}
