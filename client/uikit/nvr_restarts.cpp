#include "client/uikit/nvr_restarts.h"

#include <chrono>
#include <map>

#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"

namespace {

constexpr int kRestartingText = 50061;
constexpr char kNvrTipPrefix[] = "NVR(", kNvrTipSuffix[] = ")";
// An NVR that keeps its link this long after taking the restart did not restart.
constexpr std::chrono::seconds kKeptLinkLimit{90};

struct TRestart {
    uint32_t linkGeneration = 0;
    std::chrono::steady_clock::time_point at;
};

// Window thread only, as the pages that restart and save are.
std::map<int, TRestart>& Restarts() {
    static std::map<int, TRestart> restarts;
    return restarts;
}

}  // namespace

void UikitNoteNvrRestart(int nvrIndex) {
    IUikitNvr* nvr = UikitNvr(nvrIndex);
    if (!nvr) return;
    Restarts()[nvrIndex] = {nvr->LinkGeneration(), std::chrono::steady_clock::now()};
}

bool UikitNvrRestarting(int nvrIndex) {
    auto it = Restarts().find(nvrIndex);
    if (it == Restarts().end()) return false;
    IUikitNvr* nvr = UikitNvr(nvrIndex);
    const bool kept = nvr && nvr->LinkGeneration() == it->second.linkGeneration;
    const bool back = nvr && !kept && nvr->Linked();
    const bool stale = kept && std::chrono::steady_clock::now() - it->second.at > kKeptLinkLimit;
    if (!nvr || back || stale) {
        Restarts().erase(it);
        return false;
    }
    return true;
}

std::string UikitNvrRestartingText(int nvrIndex) {
    IUikitNvr* nvr = UikitNvr(nvrIndex);
    return kNvrTipPrefix + (nvr ? nvr->GetName() : std::string()) + kNvrTipSuffix + LangStr(kRestartingText);
}
