// Reading the service-alarm settings of the alarm window's NVR away from the window thread:
// the questions fill settings of their own, and the answers put them in the window's cache.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/nvrmgmt/alarm/nvr_alarm_mgr_wnd.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

using namespace alarmrec;

// "The alarm settings could not be read from the NVR."
constexpr int kTextNotRead = 65110;
constexpr char kBusySign[] = "nvralarmbusy";
// What takes no input while a read is out: the settings, the name and the save button (the
// type, source and input stay to be chosen: the last page chosen is the one shown).
const char* const kEdits[] = {"nvralarm_service_detection", "nvralarm_service_alarminput", "nvralarm_service_videoloss",
                              "nvralarmsourceotheredit", "nvralarmsvr_save_btn"};

// One setting as the NVR answered it; `done` false when it did not.
struct TReadCfg {
    CNVRAlarmManagerWnd::TCfgKey key;
    std::unique_ptr<TSrvAlarmCfg> cfg;
    std::unique_ptr<TSrvAlarmCfgVl> vl;
    bool done = false;
};

void ReadOne(INVRDisp* disp, TReadCfg& r) {
    if (!disp) return;
    if (r.key.kind == CNVRAlarmManagerWnd::kAlarmTypeVl) {
        auto vl = std::make_unique<TSrvAlarmCfgVl>();
        StoreLe32(vl->handle.data() + kHandleTypeAt, AlarmTypeOfKind(r.key.kind));
        vl->handle[kHandleOriginAt] = r.key.src;
        if ((disp->GetSvrAlarm20(vl->handle.data(), nullptr, vl->alias.data()) & 0xFFFF) != 0) return;
        vl->bySrcId = r.key.src;
        r.vl = std::move(vl);
    } else {
        auto cfg = std::make_unique<TSrvAlarmCfg>();
        uint8_t handle[kHandleLen] = {};
        StoreLe32(handle + kHandleTypeAt, AlarmTypeOfKind(r.key.kind));
        handle[kHandleOriginAt] = r.key.src;
        handle[kHandleDetailAt] = r.key.input;
        if ((disp->GetSvrAlarm20(handle, cfg->sched.data(), cfg->alias.data()) & 0xFFFF) != 0) return;
        cfg->bySrcId = r.key.src;
        cfg->byInput = r.key.input;
        r.cfg = std::move(cfg);
    }
    r.done = true;
}

}  // namespace

TSrvAlarmCfg* CNVRAlarmManagerWnd::HeldCfg(int kind, uint8_t src, uint8_t input) {
    auto* vec = KindVector(kind);
    if (!vec) return nullptr;
    for (auto& cfg : *vec)
        if (cfg->bySrcId == src && cfg->byInput == input) return cfg.get();
    return nullptr;
}

TSrvAlarmCfgVl* CNVRAlarmManagerWnd::HeldVlCfg(uint8_t src) {
    for (auto& cfg : m_pStore->vl)
        if (cfg->bySrcId == src) return cfg.get();
    return nullptr;
}

void CNVRAlarmManagerWnd::ShowLoadState() {
    if (CControlUI* busy = m_PaintManager.FindControl(kBusySign)) {
        busy->SetText(m_nPaneSavesOut ? LangStr(65450) : LangStr(65100));
        busy->SetVisible(Loading());
    }
    for (const char* name : kEdits) SysMgrTakeInput(m_PaintManager.FindControl(name), m_nReadsOut == 0);
}

void CNVRAlarmManagerWnd::ReadPane(const char* pane, std::function<void()> read, std::function<void()> take,
                                   bool saving) {
    const std::string name = pane;
    auto answer = [this, name, take, saving] {
        --m_nPaneReadsOut;
        if (saving) --m_nPaneSavesOut;
        SysMgrTakeInput(m_PaintManager.FindControl(name.c_str()), true);
        ShowLoadState();
        take();
    };
    if (!m_pAsker) m_pAsker = std::make_unique<CNvrAsker>(int(m_byNvrInsId));
    ++m_nPaneReadsOut;
    if (saving) ++m_nPaneSavesOut;
    SysMgrTakeInput(m_PaintManager.FindControl(pane), false);
    ShowLoadState();
    if (m_pAsker->Ask([read, answer]() -> CNvrAsker::Answer {
            read();
            return answer;
        }))
        return;
    // No hand-over window: the pane is read here.
    read();
    answer();
}

void CNVRAlarmManagerWnd::ReadCfgsThen(const std::vector<TCfgKey>& keys, std::function<void()> then) {
    auto reads = std::make_shared<std::vector<TReadCfg>>();
    for (const TCfgKey& k : keys) {
        const bool held =
            k.kind == kAlarmTypeVl ? HeldVlCfg(k.src) != nullptr : HeldCfg(k.kind, k.src, k.input) != nullptr;
        bool asked = false;
        for (const TReadCfg& r : *reads)
            asked = asked || (r.key.kind == k.kind && r.key.src == k.src && r.key.input == k.input);
        if (held || asked) continue;
        reads->push_back(TReadCfg{k, nullptr, nullptr, false});
    }
    if (reads->empty()) {
        if (then) then();
        return;
    }
    INVRDisp* disp = m_env.nvrDisp ? m_env.nvrDisp(m_byNvrInsId) : nullptr;
    auto take = [this, reads, then] {
        bool unanswered = false;
        for (TReadCfg& r : *reads) {
            unanswered = unanswered || !r.done;
            // A setting put in the cache meanwhile (a copy's new one) keeps its edits.
            if (r.vl && !HeldVlCfg(r.key.src)) m_pStore->vl.push_back(std::move(r.vl));
            if (r.cfg && !HeldCfg(r.key.kind, r.key.src, r.key.input))
                if (auto* vec = KindVector(r.key.kind)) vec->push_back(std::move(r.cfg));
        }
        m_bTakingRead = true;
        if (then) then();
        m_bTakingRead = false;
        if (unanswered) ShowServiceTip(m_byNvrInsId, LangStr(kTextNotRead), true);
    };
    auto answer = [this, take] {
        --m_nReadsOut;
        ShowLoadState();
        take();
    };
    if (!m_pAsker) m_pAsker = std::make_unique<CNvrAsker>(int(m_byNvrInsId));
    ++m_nReadsOut;
    ShowLoadState();
    const bool asked = m_pAsker->Ask([reads, disp, answer]() -> CNvrAsker::Answer {
        for (TReadCfg& r : *reads) ReadOne(disp, r);
        return answer;
    });
    if (asked) return;
    // No hand-over window: the settings are read here.
    for (TReadCfg& r : *reads) ReadOne(disp, r);
    answer();
}

bool CNVRAlarmManagerWnd::ReadShownCfg(const TCfgKey& key, std::function<void()> again) {
    if (m_bTakingRead) return false;
    const bool held =
        key.kind == kAlarmTypeVl ? HeldVlCfg(key.src) != nullptr : HeldCfg(key.kind, key.src, key.input) != nullptr;
    if (held) return false;
    const int turn = m_nPageTurn;
    ReadCfgsThen({key}, [this, turn, again] {
        if (turn == m_nPageTurn) again();
    });
    return true;
}
