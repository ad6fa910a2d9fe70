// The two worker threads of a session. Each idles on its semaphore and leaves its loop
// when its command word says quit.
#include "oa_session.h"
#define OA_LOG_MODULE "oa_synop_common"
#include "oa_log.h"

namespace condenser {

namespace {

void ReportFilterStatus(TOAFilter* f) {
  TOAThreadCommon& c = *f->ptCommon;
  TOAFilterStatus tStatus{};
  tStatus.u32StructSize = sizeof tStatus;
  tStatus.l32ErrCode = f->l32ErrCode;
  tStatus.l32ObjNum = c.l32TotalObjNum;
  tStatus.s64FirstTime = c.s64FirstTime;
  tStatus.s64LastTime = c.s64LastTime;
  tStatus.l32Finished = c.l32FilterDone;
  if (f->pfGetObjNumFunc) f->pfGetObjNumFunc(&tStatus, f->pvGetObjNumContext);
}

}  // namespace

u32 SynopFilterThread(void* pvArg) {
  auto* f = static_cast<TOAFilter*>(pvArg);
  TOAThreadCommon& c = *f->ptCommon;
  for (;;) {
    OSWaitSem(f->pvSemFilterOn, OS_WAIT_FOREVER);
    if (f->l32ThreadCmd == OA_THREAD_QUIT) break;
    f->l32Restart = 0;
    // The segment filter pass is not part of this library yet: a pass ends at once and
    // says so in its result code rather than reporting an empty success.
    OA_ERR("filter pass is not available\n");
    f->l32ErrCode = OA_ERR_INTERNAL;
    c.l32FilterDone = 1;
    ReportFilterStatus(f);
  }
  return 0;
}

u32 SynopStartPlayThread(void* pvArg) {
  auto* sp = static_cast<TOAStartPlay*>(pvArg);
  TOAThreadCommon& c = *sp->ptCommon;
  OSWaitSem(c.pvSemStartPlayStart, OS_WAIT_FOREVER);
  while (sp->l32ThreadCmd != OA_THREAD_QUIT) {
    OSWaitSem(c.pvSemStartPlayOn, OS_WAIT_FOREVER);
    if (sp->l32ThreadCmd == OA_THREAD_QUIT) break;
    sp->l32SegCnt++;
  }
  return 0;
}

}  // namespace condenser
