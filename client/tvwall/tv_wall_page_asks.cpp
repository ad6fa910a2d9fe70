// The wall NVR's commands the page sends (a scheme applied, the wall stopped, the wall state
// after a notice): each waits for the NVR, so it runs in the NVR's lane away from the window
// thread and its answer is taken when it comes. Meanwhile the reading sign shows and the
// scheme list, the buttons and the body take no input. A refusal for a wall that another
// operator uses brings the wall's state along, for the box that names him.
#include <cstring>
#include <memory>

#include "client/core/nc_nvr_data.h"
#include "client/core/nvr_asker.h"
#include "client/core/shared_records.h"
#include "client/tvwall/tv_wall_body.h"
#include "client/tvwall/tv_wall_disp.h"
#include "client/tvwall/tv_wall_page.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"

using deskrec::TTvWallState;

namespace {

constexpr int kWallBusy = 55309;
constexpr int kNotSent = -1;

}  // namespace

struct CTvWallPage::TTvWallCmdAnswer {
    int rc = kNotSent;
    bool stateRead = false;  // the wall's state came with a busy refusal
    TTvWallState state{};
};

bool CTvWallPage::AskTvWall(std::function<int(ITVDisp*)> command,
                            std::function<void(int rc, const std::string& busyText)> take) {
    CNcNvrData* nvr = m_pTvWallNvr;
    ITVDisp* tv = TvDispOf(nvr);
    if (!tv) return false;
    if (!m_pTvWallCmdAsker) m_pTvWallCmdAsker = std::make_unique<CNvrAsker>(int(nvr->m_byInsId));
    const bool asked = m_pTvWallCmdAsker->Ask([this, tv, command, take]() -> CNvrAsker::Answer {
        auto answer = std::make_shared<TTvWallCmdAnswer>();
        answer->rc = command(tv);
        if (answer->rc == kWallBusy)
            answer->stateRead = tv->GetTvWallState(reinterpret_cast<uint8_t*>(&answer->state)) == 0;
        return [this, answer, take] {
            --m_nTvWallCmdsOut;
            ShowTvWallReading(TvWallPicking() || m_nTvWallCmdsOut > 0);
            take(answer->rc, answer->rc == kWallBusy ? TvWallBusyTextOf(answer->stateRead ? &answer->state : nullptr)
                                                     : std::string());
        };
    });
    if (!asked) {
        NcLogError("CTvWallPage: a command for the wall NVR could not be asked\n");
        return false;
    }
    ++m_nTvWallCmdsOut;
    ShowTvWallReading(true);
    return true;
}

void CTvWallPage::DropTvWallCommands() {
    m_pTvWallCmdAsker.reset();
    if (m_nTvWallCmdsOut == 0) return;
    m_nTvWallCmdsOut = 0;
    ShowTvWallReading(TvWallPicking());
}
