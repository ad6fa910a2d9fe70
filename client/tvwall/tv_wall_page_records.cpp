// The NVR's record replies of the TV wall's play tasks (user data 5000 + task, or the play
// task id of a task's playback) go to the TV-wall play logic before the record handler sees
// them, and the wall panes' titles follow the tasks' play states.
#include <memory>
#include <string>

#include "client/core/nc_global.h"
#include "client/core/nc_nvr_data.h"
#include "client/tvwall/tv_wall_body.h"
#include "client/tvwall/tv_wall_page.h"
#include "client/tvwall/tv_wall_playback_wnd.h"
#include "client/tvwall/tv_wall_rec_replies.h"
#include "nvrlink/core/data/nclib_data.h"

bool CTvWallPage::OnTvWallRecordMsg(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_pTvWallReplies) {
        TTvWallReplyEnv e;
        e.play = TvWallPlaybackEnv().play;
        e.fnNvrVersion = [this](uint8_t nvr) -> uint16_t {
            CNcNvrData* d = m_pFrame->TvWallNvrData(nvr);
            CNCLibData* lib = d ? d->GetLibData() : nullptr;
            return lib ? lib->GetNvrVersion() : 0;
        };
        e.fnErrorText = [](uint16_t code) { return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(code) : std::string(); };
        e.fnWnd = [this]() -> CTvWallPlaybackWnd* {
            return m_pTvWallPlaybackWnd && ::IsWindow(m_pTvWallPlaybackWnd->GetHWND()) ? m_pTvWallPlaybackWnd : nullptr;
        };
        m_pTvWallReplies = std::make_shared<CTvWallRecReplies>(std::move(e));
    }
    return m_pTvWallReplies->Handle(msg, wParam, reinterpret_cast<const uint8_t*>(lParam));
}

// The pane of a task shows the play state (mark 0 none, 1 ready, 2 paused, 3 playing) and the
// camera's name; a task whose NVR or camera the cache does not know keeps its title.
void CTvWallPage::UpdateTvWallPlayTitle(int task) {
    TRecPlayTaskInfo* t = TvWallPlayTask(task);
    CTVWallBodyUI* body = m_pTvWallBody;
    if (!t || !body) return;
    static constexpr int kMark[5] = {0, 1, 1, 3, 2};
    const int state = t->m_nPlayState;
    if (state < 0 || state > 4) return;
    if (state == kPlayNoCamera) {
        body->SetPanePlayState(task, 0, std::string(), false);
        return;
    }
    std::string name;
    if (t->m_byNvrId >= 128 || !TvWallCameraName(t->m_byNvrId, t->m_byDevId, t->m_byChnId, &name)) return;
    body->SetPanePlayState(task, kMark[state], name, true);
}
