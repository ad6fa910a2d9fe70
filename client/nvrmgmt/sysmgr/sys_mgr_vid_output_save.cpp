// Saving the video output page: the checks, the question about unsupported modes, the
// blocks sent and the countdown that keeps or restores them.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/byte_order.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_await.h"
#include "client/core/nvr_asker.h"
#include "client/nvrmgmt/sysmgr/dlg_resolution_restore.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_vid_output.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/uikit_host.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

using namespace vidout;
using G = EVoGroup;

namespace {

constexpr UINT kQuestionStyle = 0x2004;  // yes and no, modal to the task
constexpr int kAnswerNo = 7;
constexpr int kMaskMain = 1, kMaskMinor = 2, kMaskThird = 4;
constexpr int kTextSingle = 20116, kTextDual = 20117, kTextRestored = 61246, kNothingToSaveText = 65191;
// The refusal of a main-screen mode the larger families explain with the NVR's own text.
constexpr uint16_t kErrMainModeRefused = 50005;

// The modes in which SaveData may send the minor block. The third block needs mode 3 on top of
// that.
bool DualMode(int mode) { return mode >= 1 && mode <= 5; }
uint64_t Pixels(uint16_t w, uint16_t h) { return uint64_t(w) * h; }

}  // namespace

// Sends one record and waits for the NVR's code, so rec has to stay valid until the call returns.
// Success is code 0. With no NVR behind the index nothing is sent and *result becomes 1, so a
// caller that reads it after a failure finds a nonzero code.
bool CNcSysMgrVidOutput::SendBlock(uint32_t type, const void* rec, uint32_t len, uint16_t* result) {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    *result = nvr ? uint16_t(SysMgrAwait(m_byNvrIndex, m_pTips, [&] { return nvr->SetSystemParam(type, rec, len); }))
                  : uint16_t(1);
    return *result == 0;
}

bool CNcSysMgrVidOutput::StopMinorDisplay() {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr;
    // The stop names the channel the minor screen shows, as the NVR's cache keeps it.
    uint32_t channel[4] = {};
    // Four little-endian 32-bit values at offsets 0, 4, 8 and 12 fill the array. Without a cache
    // they stay 0 and the stop is still sent with them.
    if (INCLibData* cache = nvr ? nvr->Cache() : nullptr) {
        uint8_t rec[NCLIB_SECSHOW_LEN] = {};
        cache->GetSecShow(rec);
        for (int i = 0; i < 4; ++i) channel[i] = LoadLe32(rec + 4 * i);
    }
    UikitLogInfo("[Nc双屏控制]发送辅屏停止命令,devid=%d,chnid=%d.!\n", int(channel[1]), int(channel[0]));
    if (disp && SysMgrAwait(m_byNvrIndex, m_pTips, [&] { return disp->SetSecshow30(0, channel); }) == 0) return true;
    UikitLogError("[双屏控制]停止辅屏浏览失败!\n");
    return false;
}

// Compares pixel counts, not sides: under the dual limit of 1280x720 (921600 pixels) a 1024x768
// mode (786432) passes although it is higher than 720, while 1280x1024 (1310720) is refused. In
// single mode the limit is the full one for every group and the minor record is not looked at. A
// refusal shows its own message, so the caller just returns.
bool CNcSysMgrVidOutput::CheckSize(const TMainScrMode& main, const TMinorScrMode& minor) {
    const TVoKind& k = m_tKind;
    const bool single = main.byDoubleScreen == 0;
    TLimit limit = kLimitFull;
    if (!single && !(k.In(G::W) || k.In(G::X) || k.HI() || k.JN()))
        limit = k.CoreDual() || k.In(G::A2) ? kLimitFull : kLimitDual;
    bool ok = Pixels(main.wX, main.wY) <= limit.Pixels();
    if (!single) ok = ok && Pixels(minor.wX, minor.wY) <= limit.Pixels();
    if (ok) return true;
    char text[256];
    std::snprintf(text, sizeof text, LangStr(29048), single ? LangStr(kTextSingle) : LangStr(kTextDual), int(limit.w),
                  int(limit.h));
    m_pTips->ShowError(text);
    return false;
}

// Returns true when the save may go on, either because no question was needed or because the
// answer was not No. A screen counts only while a monitor is attached to it: in mode 1 an unmarked
// minor resolution raises the question with a minor monitor and is ignored without one. Groups V
// and F can be asked in single mode only; SaveData sends no minor or third block for them either.
bool CNcSysMgrVidOutput::AskUnsupported(int mode, bool mainMark, bool minorMark, bool thirdMark) {
    const bool vf = m_tKind.In(G::V) || m_tKind.In(G::F);
    bool ask = false;
    if (mode == 0) ask = m_nMainMonitor == 1 && !mainMark;
    if (DualMode(mode) && mode != 3 && !vf) ask = (m_nMainMonitor && !mainMark) || (m_nMinorMonitor && !minorMark);
    if (mode == 3 && !vf)
        ask = (m_nMainMonitor && !mainMark) || (m_nMinorMonitor && !minorMark) || (m_nThirdMonitor && !thirdMark);
    if (!ask) return true;
    HWND owner = m_pOwner ? m_pOwner->GetPaintWindow() : nullptr;
    return ShowNvrMessageBox(owner, m_byNvrIndex, LangStr(29103), LangStr(29103), kQuestionStyle) != kAnswerNo;
}

bool CNcSysMgrVidOutput::SaveData(CControlUI*) {
    // Nothing is known to save before the NVR has answered.
    if (Loading()) return false;
    // A save with nothing chosen sends nothing, and says so as the other pages do.
    if (!GetChannel()) {
        if (m_pTips) m_pTips->ShowSuccess(LangStr(kNothingToSaveText));
        return true;
    }
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    if (!nvr) return false;
    if (!HasSelection("screentype") || !HasSelection("outputtype") || !HasSelection("mainscreenresolution"))
        return false;
    const TVoKind& k = m_tKind;
    // The records the selections stand for.
    TMainScrMode main = m_tMain;
    // The copy of m_tMain carries the transparency and the kept bytes along, so they go back to
    // the NVR as they were and do not show up as a change in the comparison of whole records
    // below.
    main.byDoubleScreen = uint8_t(Value("screentype"));
    main.byOutputType = uint8_t(Value("outputtype"));
    // One number holds the size and the support mark: a supported 1920x1080 is 0x84380780, with
    // width 0x0780 in the low 16 bits, height 0x0438 in the 15 above and the mark in bit 31.
    const long mainRes = Value("mainscreenresolution");
    main.wX = ItemWidth(mainRes);
    main.wY = ItemHeight(mainRes);
    if (HasSelection("mainscreenrefresh")) main.wRate = ItemRate(Value("mainscreenrefresh"));
    const bool mainMark = ItemSupported(mainRes);
    bool minorMark = false, thirdMark = false;
    // Takes the record by value, so a combo without a selection leaves that part of the stored
    // mode as it was. The mark then stays false, which AskUnsupported reads as an unsupported mode
    // if the screen has a monitor.
    const auto fromCombos = [this](TMinorScrMode rec, const char* res, const char* rate, bool* mark) {
        if (HasSelection(res)) {
            const long v = Value(res);
            rec.wX = ItemWidth(v);
            rec.wY = ItemHeight(v);
            *mark = ItemSupported(v);
        }
        if (HasSelection(rate)) rec.wRate = ItemRate(Value(rate));
        return rec;
    };
    const TMinorScrMode minor = fromCombos(m_tMinor, "minorwinresolution", "minorwinrefresh", &minorMark);
    const TMinorScrMode third = fromCombos(m_tThird, "minorwinresolution2", "minorwinrefresh2", &thirdMark);

    if (!(k.In(G::G) || k.In(G::R) || k.In(G::F) || k.JN()) && !m_bVgaMain && !m_bHdmiMain) {
        // No monitor is known to be on the main connector: nothing is sent, and the operator
        // is told so rather than shown a save that did not happen.
        UikitLogInfo("[Debug] VideoOutput Return by State\n");
        char text[256];
        std::snprintf(text, sizeof text, LangStr(29002), LangStr(29001));
        m_pTips->ShowError(text);
        return false;
    }
    if (m_nMainMonitor == 0) {
        char text[256];
        std::snprintf(text, sizeof text, LangStr(29002), LangStr(29001));
        m_pTips->ShowError(text);
        return false;
    }
    const int mode = main.byDoubleScreen;
    const bool sameMain = main.wX == m_tMain.wX && main.wY == m_tMain.wY && main.wRate == m_tMain.wRate;
    // While the page stays in single mode only the main mode counts, since the minor and third
    // blocks would not be sent anyway. In the other modes a difference in any of the three
    // records, or in the screen mode itself, makes it a change.
    const bool same = mode == 0 && m_tMain.byDoubleScreen == 0
                          ? sameMain
                          : mode == m_tMain.byDoubleScreen && (!k.AN() || main.byOutputType == m_tMain.byOutputType) &&
                                sameMain && std::memcmp(&minor, &m_tMinor, sizeof minor) == 0 &&
                                std::memcmp(&third, &m_tThird, sizeof third) == 0;
    if (same && main.byOutputType == m_tMain.byOutputType) {
        SetChannel(0);
        m_pTips->ShowSuccess(LangStr(kNothingToSaveText));
        return true;
    }
    if (!CheckSize(main, minor)) return false;
    if (!AskUnsupported(mode, mainMark, minorMark, thirdMark)) return false;

    // These copies serve as the baseline for deciding which blocks changed and as the records to
    // send back if the operator does not keep the result. They must be taken before the members
    // are overwritten.
    const TMainScrMode prevMain = m_tMain;
    const TMinorScrMode prevMinor = m_tMinor, prevThird = m_tThird;
    m_tMain = main;
    m_tMinor = minor;
    m_tThird = third;
    UikitLogInfo("[Nc双屏控制]当前保存主屏参数:[%d*%d:%dHz]透明度:%d,双屏模式:%d;辅屏参数:[%d*%d:%dHz]\n", main.wX,
                 main.wY, main.wRate, main.byTransparency, main.byDoubleScreen, minor.wX, minor.wY, minor.wRate);
    // Has to look at prevMain, because m_tMain already holds the new screen mode here. Groups A
    // and B are left out, so their minor display is never stopped by a save.
    const bool toDual = prevMain.byDoubleScreen == 0 && mode != 0 && !k.AB();
    uint16_t result = 0;
    bool sentMain = false, sentMinor = false, sentThird = false;
    // The records are packed to one byte and have no padding, so memcmp sees nothing but real
    // fields.
    if (std::memcmp(&main, &prevMain, sizeof main) != 0) {
        if (!SendBlock(kBlockMain, &main, sizeof main, &result)) {
            UikitLogError("设置主分辨率失败,错误号%d\n", int(result));
            // Only groups A and B get the NVR's text, and only for this one code. Whatever the
            // code, the main block goes first and its failure ends the save before the other
            // screens are touched.
            if (k.AB() && result == kErrMainModeRefused) m_pTips->ShowError(TSysMgrTips::ResultText(result).c_str());
            RefreshOutputs(kMaskMain);
            return false;
        }
        sentMain = true;
        if (toDual) StopMinorDisplay();
    }
    const bool vf = k.In(G::V) || k.In(G::F);
    if (DualMode(mode)) {
        // A failed third or minor block does not end the save. Its sent flag stays false, so the
        // restore further down leaves that screen out, and the screen is refreshed at once.
        if (mode == 3 && m_nThirdMonitor && std::memcmp(&third, &prevThird, sizeof third) != 0 && !vf) {
            if (SendBlock(kBlockThird, &third, sizeof third, &result))
                sentThird = true;
            else
                RefreshOutputs(kMaskThird);
        }
        // CoreDual NVRs get the minor block even when no minor monitor is attached; the others
        // need one.
        if (!vf && std::memcmp(&minor, &prevMinor, sizeof minor) != 0 && (k.CoreDual() || m_nMinorMonitor)) {
            if (SendBlock(kBlockMinor, &minor, sizeof minor, &result))
                sentMinor = true;
            else
                RefreshOutputs(kMaskMinor);
        }
    }

    // The countdown: unless the operator keeps the new modes, the previous ones return.
    const std::weak_ptr<bool> alive = m_pAlive;
    // The countdown lives on this stack frame and m_pRestore points into it, so the pointer has to
    // be cleared before the function returns.
    CDlgResolutionRestore countdown(m_bRestoreTip);
    m_pRestore = &countdown;
    const UINT answer = countdown.Run(m_pOwner ? m_pOwner->GetPaintWindow() : nullptr);
    // The object itself may be gone at this point. The weak pointer is a local copied before the
    // wait, so it can be tested without touching a member, and nothing of the page may be used
    // until it has been.
    if (alive.expired()) return false;  // the dialog closed under the countdown
    m_pRestore = nullptr;
    // Only a kept answer keeps: a countdown that ended any other way restores.
    if (answer != CDlgResolutionRestore::kKeep) {
        UikitLogInfo("取消保存，恢复主屏第一阶段\n");
        // Only blocks the NVR accepted are sent back. If just the minor mode was changed, the main
        // screen gets no block here.
        if (sentMain) {
            UikitLogInfo("取消保存，恢复主屏第二阶段\n");
            UikitLogInfo("恢复前分辨率 x=%d, y=%d\n", main.wX, main.wY);
            UikitLogInfo("恢复到分辨率 x=%d, y=%d\n", prevMain.wX, prevMain.wY);
            if (!SendBlock(kBlockMain, &prevMain, sizeof prevMain, &result)) {
                UikitLogError("恢复主屏设置失败\n");
                m_pTips->ShowError(TSysMgrTips::ResultText(result).c_str());
                RefreshOutputs(kMaskMain);
            } else {
                UikitLogInfo("恢复主屏成功\n");
            }
        }
        if (sentMinor) {
            UikitLogInfo("取消保存，恢复辅屏第二阶段\n");
            if (!SendBlock(kBlockMinor, &prevMinor, sizeof prevMinor, &result)) {
                UikitLogError("恢复辅屏设置失败\n");
                RefreshOutputs(kMaskMinor);
            } else {
                UikitLogInfo("恢复辅屏成功\n");
            }
        }
        UikitLogInfo("取消保存，恢复辅屏第一阶段\n");
        if (sentThird && !SendBlock(kBlockThird, &prevThird, sizeof prevThird, &result)) RefreshOutputs(kMaskThird);
        // The members return to the previous records so that the next save is compared with those
        // and not with the rejected choice. All three screens are then refreshed, including those
        // for which nothing was sent.
        m_tMain = prevMain;
        m_tMinor = prevMinor;
        m_tThird = prevThird;
        RefreshOutputs(kMaskThird);
        RefreshOutputs(kMaskMinor);
        RefreshOutputs(kMaskMain);
    }
    if (toDual && answer == CDlgResolutionRestore::kKeep && !StopMinorDisplay()) return false;
    SetChannel(0);
    // A restore is no save: the operator is told which settings are in force.
    m_pTips->ShowSuccess(answer == CDlgResolutionRestore::kKeep ? LangStr(29112) : LangStr(kTextRestored));
    return true;
}
