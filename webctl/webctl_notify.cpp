#include "webctl/webctl_notify.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "compat/framedec/framedec.h"
#include "compat/win32/win32.h"
#include "webctl/webctl_ctrl.h"
#include "webctl/webctl_ids.h"

namespace webctl {
namespace {

using namespace NORV_RECSDK;

constexpr int kMsgDownload = 1008;
constexpr int kMsgDisconnect = 1014;
constexpr int kMsgAlarm = 1015;
constexpr int kMsgGps = 1020;
constexpr int kMsgDisconnectRequested = 1021;

// The routing lock guards the list of controls and is taken by the SDK's threads for each
// notification; the life lock orders the SDK's start and end, which wait for those threads,
// so it is never held by them.
struct TRouting {
    std::mutex lock;
    std::vector<CWebctlCtrl*> controls;  // in order of joining
    std::mutex life;
    bool started = false;  // under the life lock
};

TRouting& Routing() {
    static TRouting* r = new TRouting();
    return *r;
}

// The control that receives notifications of NVRs no control owns.
std::atomic<CWebctlCtrl*> g_pWebctlCtrl{nullptr};

// The window for an NVR's notification, under the routing lock.
HWND TargetLocked(int nvrId) {
    TRouting& r = Routing();
    for (auto it = r.controls.rbegin(); it != r.controls.rend(); ++it)
        if ((*it)->OwnsNvr(nvrId)) return (*it)->GetHwnd();
    CWebctlCtrl* latest = g_pWebctlCtrl.load();
    return latest ? latest->GetHwnd() : nullptr;
}

template <typename T>
void PostCopy(int nvrId, UINT msg, intptr_t record) {
    if (!record) return;
    std::lock_guard<std::mutex> g(Routing().lock);
    HWND target = TargetLocked(nvrId);
    if (!target) return;
    T* copy = new T;
    memcpy(static_cast<void*>(copy), reinterpret_cast<const void*>(record), sizeof(T));
    if (!PostMessageA(target, msg, static_cast<WPARAM>(nvrId), reinterpret_cast<LPARAM>(copy))) delete copy;
}

void Post(int nvrId, UINT msg, WPARAM wp, LPARAM lp) {
    std::lock_guard<std::mutex> g(Routing().lock);
    if (HWND target = TargetLocked(nvrId)) PostMessageA(target, msg, wp, lp);
}

}  // namespace

void SdkMsgCallback(TSDK_CallBackInfo* info, intptr_t word1, intptr_t word2, uintptr_t) {
    if (!info) return;
    const int nvrId = info->nNvrId;
    switch (info->nMsgCode) {
        case kMsgDownload:
            Post(nvrId, WM_WEBCTL_DOWNLOAD,
                 (static_cast<WPARAM>(static_cast<uint32_t>(nvrId)) << 16) | (static_cast<WPARAM>(word1) & 0xFFFF),
                 static_cast<LPARAM>(word2));
            break;
        case kMsgDisconnect:
        case kMsgDisconnectRequested: Post(nvrId, WM_WEBCTL_DISCONNECT, static_cast<WPARAM>(nvrId), 0); break;
        case kMsgAlarm: PostCopy<TSDK_NVRAlarmData>(static_cast<int>(word1), WM_WEBCTL_ALARM, word2); break;
        case kMsgGps: PostCopy<TSDK_DevGpsParams>(static_cast<int>(word1), WM_WEBCTL_GPS, word2); break;
        default: break;
    }
}

bool JoinNotifications(CWebctlCtrl* control) {
    TRouting& r = Routing();
    std::lock_guard<std::mutex> life(r.life);
    if (!r.started) {
        TSDK_Init init;
        init.pfnMsgCallBack = &SdkMsgCallback;
        if (NET_NVR_SDKInit(init.SerializeParam(), 0) != 0) return false;
        if (FrameDec_Init() != 0) {
            NET_NVR_SDKCleanup();
            return false;
        }
        r.started = true;
    }
    std::lock_guard<std::mutex> g(r.lock);
    r.controls.push_back(control);
    g_pWebctlCtrl = control;
    return true;
}

void LeaveNotifications(CWebctlCtrl* control) {
    TRouting& r = Routing();
    std::lock_guard<std::mutex> life(r.life);
    bool last = false;
    {
        std::lock_guard<std::mutex> g(r.lock);
        auto it = std::find(r.controls.begin(), r.controls.end(), control);
        if (it == r.controls.end()) return;
        r.controls.erase(it);
        g_pWebctlCtrl = r.controls.empty() ? nullptr : r.controls.back();
        last = r.controls.empty();
    }
    // The SDK's end waits for its threads, which may be posting a notification: the routing
    // lock is free by now, and no control is left to receive it.
    if (last && r.started) {
        r.started = false;
        FrameDec_Cleanup();
        NET_NVR_SDKCleanup();
    }
}

int JoinedControls() {
    std::lock_guard<std::mutex> g(Routing().lock);
    return static_cast<int>(Routing().controls.size());
}

}  // namespace webctl
