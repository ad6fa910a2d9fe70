#include "client/app/tool_factories.h"

#include <string>

#include "client/app/alarm_rec_play_hooks.h"
#include "client/app/auto_connect_settings.h"
#include "client/app/desk_startup.h"
#include "client/app/http_request.h"
#include "client/app/main_frame.h"
#include "client/devicecfg/devicecfg_tools.h"
#include "client/emap/emap_page.h"
#include "client/intelligent/intelligent_tools.h"
#include "client/nvrmgmt/admin/admin_tools.h"
#include "client/nvrmgmt/alarm/alarm_tools.h"
#include "client/nvrmgmt/alarm/nvr_alarm_mgr_wnd.h"
#include "client/nvrmgmt/disk/disk_tools.h"
#include "client/nvrmgmt/picture/picture_tools.h"
#include "client/nvrmgmt/sysmgr/sysmgr_tools.h"
#include "client/nvrmgmt/system_tools.h"
#include "client/nvrmgmt/upgrade/upgrade_tools.h"
#include "client/playback/playback_main_page.h"
#include "client/playback/playback_tab.h"
#include "client/settings/virtual/virtual_tools.h"
#include "client/tvwall/tv_wall_page.h"

namespace {

// The main window's own parts that some tools reach: its PTZ panel, its playback tab and the
// pages that name an NVR. A monitor window that is not the main window has none of them.

CMonitorPtz* PtzPanelOf(CMonitorWndBase* owner) {
    auto* frame = dynamic_cast<CMainFrame*>(owner);
    return frame ? frame->PtzPanel() : nullptr;
}

// The alarm window's record play runs in the playback tab's alarm pane, which reports back to
// the alarm window while it is open. The tab is asked at each use.
TAlarmPlayback AlarmPlaybackOf(CMonitorWndBase* owner) {
    auto* frame = dynamic_cast<CMainFrame*>(owner);
    if (!frame) return {};
    auto tabOf = [frame]() -> CPlaybackTab* { return frame->PlaybackPage() ? frame->PlaybackPage()->Tab() : nullptr; };
    TAlarmPlayback playback;
    playback.recPlay = [tabOf] { return AlarmRecPlayHooks(tabOf); };
    playback.opened = [tabOf](CNVRAlarmManagerWnd* wnd) {
        if (CPlaybackTab* tab = tabOf()) tab->SetAlarmWnd(wnd);
    };
    playback.closing = [tabOf](CNVRAlarmManagerWnd* wnd) {
        if (CPlaybackTab* tab = tabOf(); tab && tab->AlarmWnd() == wnd) tab->SetAlarmWnd(nullptr);
    };
    return playback;
}

// The main window's pages name the NVR as well.
void RenameNvrInPages(CMonitorWndBase* owner, uint16_t insId, const std::string&, const std::string& to) {
    if (auto* frame = dynamic_cast<CMainFrame*>(owner)) frame->FollowNvrRename(insId, to);
}

}  // namespace

void InstallToolFactories() {
    RegisterSysMgrTools();
    RegisterDeviceCfgTools(PtzPanelOf);
    RegisterAdminTools({[] { return std::string(NcFactoryDefaultPassword()); }, RunDvsModifyIp});
    RegisterVirtualChannelTools();
    RegisterAlarmTools(AlarmPlaybackOf);
    RegisterDiskTools(TConnectPropertyHooks{.renamed = RenameNvrInPages, .serviceHost = GetDynPointHost});
    RegisterPictureTools();
    RegisterIntelligentTools();
    RegisterNvrUpgradeTools();
    RegisterNvrSystemTools(LanguageNumberOfName);
}
