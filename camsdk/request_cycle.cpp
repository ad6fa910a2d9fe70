#include "camsdk/request_cycle.h"

#include "camsdk/auc_manager.h"
#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/http_session.h"
#include "camsdk/mem_manager.h"
#include "camsdk/trace.h"

namespace camsdk {

int RunRequestCycle(CAucManager* pMgr, const TIpcHandle* pHandle, int32_t* pErr, const TCycleOp& op,
                    const TBuildFn& build, const TAnalyseFn& analyse) {
    if (!pMgr || !pHandle) return 0;
    TIpcDevInfo dev{};
    if (!pMgr->FindDev(*pHandle, &dev)) return 0;
    std::string auc;
    if (!pMgr->FindLogin(dev.dwIp, &auc)) {
        if (pErr) *pErr = 6;
        return 0;
    }
    auto fail = [pErr](int32_t code) {
        if (pErr) *pErr = code;
        return 0;
    };
    CBlockPairGuard blocks(op.sizeClass, op.sizeClass);
    char* send = blocks.Send();
    char* rcv = blocks.Rcv();
    if (!send || !rcv) {
        bool rcvForm = op.form == ECycleForm::First;
        TraceError(rcvForm || send ? "CMemeryManager::GetRcvMem() == NULL" : "CMemeryManager::GetSendMem() == NULL");
        return fail(7);
    }
    if (!build(send, blocks.SendCap(), auc)) {
        if (op.form == ECycleForm::EventTimeWrite)
            TraceError("CAucManager::build EventTime failed");
        else if (op.form == ECycleForm::Standard && op.buildLine)
            TraceError("%s", op.buildLine);
        return fail(8);
    }
    CHttpSession session;
    bool ok = op.looped ? session.Looped(send, dev.dwIp, dev.wPort, 0, rcv, blocks.RcvCap())
                        : session.OneShot(send, dev.dwIp, dev.wPort, rcv, blocks.RcvCap());
    if (!ok) {
        TraceError("%s",
                   op.form == ECycleForm::Standard && op.sendLine ? op.sendLine : "CAucManager::Analvze_AucId failed");
        return fail(9);
    }
    int status = cginormal::Check_ResponseStatus(rcv);
    if (status != 1) {
        if (op.form == ECycleForm::EventTimeWrite)
            TraceError("CAucManager::Analyze event time failed");
        else if (op.analyseLine)
            TraceError("%s", op.analyseLine);
        return fail(status);
    }
    // A reply of status 200 is a success whatever the analyser finds in it: a missing element
    // leaves the caller's record as the analyser cleared it.
    if (analyse) analyse(rcv);
    return 1;
}

int TCycleCtx::Step(const TBuildFn& build, bool looped, bool checkStatus) {
    if (!build(send, sendCap, auc)) return 8;
    CHttpSession session;
    bool ok = looped ? session.Looped(send, ip, port, 0, rcv, rcvCap) : session.OneShot(send, ip, port, rcv, rcvCap);
    if (!ok) return 9;
    return checkStatus ? cginormal::Check_ResponseStatus(rcv) : 1;
}

int TCycleCtx::Step(const TBuildFn& build, const TStepLines& lines, bool looped, bool checkStatus) {
    const int rc = Step(build, looped, checkStatus);
    const char* line = rc == 1 ? nullptr : rc == 8 ? lines.build : rc == 9 ? lines.send : lines.analyse;
    if (line) {
        TraceError("%s", line);
        traced = true;
    }
    return rc;
}

int RunRequestSequence(CAucManager* pMgr, const TIpcHandle* pHandle, int32_t* pErr, int sizeClass, const char* name,
                       const TSequenceFn& seq) {
    if (!pMgr || !pHandle) return 0;
    TIpcDevInfo dev{};
    if (!pMgr->FindDev(*pHandle, &dev)) return 0;
    std::string auc;
    auto fail = [pErr](int32_t code) {
        if (pErr) *pErr = code;
        return 0;
    };
    if (!pMgr->FindLogin(dev.dwIp, &auc)) return fail(6);
    CBlockPairGuard blocks(sizeClass, sizeClass);
    if (!blocks.Send() || !blocks.Rcv()) {
        TraceError(blocks.Send() ? "CMemeryManager::GetRcvMem() == NULL" : "CMemeryManager::GetSendMem() == NULL");
        return fail(7);
    }
    TCycleCtx ctx{blocks.Send(), blocks.SendCap(), blocks.Rcv(), blocks.RcvCap(), auc, dev.dwIp, dev.wPort};
    const int rc = seq(ctx);
    if (rc == 1) return 1;
    if (!ctx.traced) TraceError("CAucManager::%s %s failed", rc == 8 ? "Build" : rc == 9 ? "Send" : "Analyze", name);
    // A reply that lacks what the step needs (0) is a reply the library cannot use: it
    // fails as an unreadable one does, so that no failure reaches the caller as 0.
    return fail(rc == 0 ? cginormal::kStatusUnreadable : rc);
}

}  // namespace camsdk
