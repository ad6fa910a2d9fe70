#include "nvrlink/core/dispatch/disp_event.h"

#include <cstring>

#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {
TNcDomainDispFactory g_pfnDomainFactory = nullptr;
}

void NcLibSetDomainDispFactory(TNcDomainDispFactory factory) { g_pfnDomainFactory = factory; }
TNcDomainDispFactory NcLibGetDomainDispFactory() { return g_pfnDomainFactory; }

IDispEvent::~IDispEvent() {
    for (uintptr_t w : m_ahWnds)
        if (w) NcLogError("IDispEvent::~IDispEvent, m_ahWnds NOT EMPTY.\n");
    m_pDispManager = nullptr;
    m_pLibData = nullptr;
}

int IDispEvent::SetWnd(uintptr_t hWnd) {
    if (!hWnd) {
        NcLogWarning("IDispEvent::SetWnd, hWnd is NULL!\n");
        return 0;
    }
    std::lock_guard<std::mutex> lk(m_wndLock);
    for (uintptr_t w : m_ahWnds)
        if (w == hWnd) return 1;
    for (uintptr_t& w : m_ahWnds) {
        if (!w) {
            w = hWnd;
            return 1;
        }
    }
    NcLogError("IDispEvent::SetWnd: Not enough place in m_ahWnds!\n");
    return 0;
}

int IDispEvent::UnSetWnd(uintptr_t hWnd) {
    {
        std::lock_guard<std::mutex> lk(m_wndLock);
        for (uintptr_t& w : m_ahWnds) {
            if (w == hWnd && hWnd) {
                w = 0;
                return 1;
            }
        }
    }
    NcLogWarning("IDispEvent::UnSetWnd, NOT found hWnd in m_ahWnd!\n");
    return 0;
}

uintptr_t IDispEvent::GetWnd(uint32_t i) {
    std::lock_guard<std::mutex> lk(m_wndLock);
    return i < NCLIB_MAX_WNDS ? m_ahWnds[i] : 0;
}

int IDispEvent::ToGui(TMsgItemNode& item, uint32_t result) {
    if (m_pInsCfg && m_pInsCfg->IsClosing()) return 0;
    // Windows register with the manager for connection-level messages; a domain dispatcher
    // without windows of its own has nobody to tell.
    {
        std::lock_guard<std::mutex> lk(m_wndLock);
        memcpy(item.ahWnd, m_ahWnds, sizeof(m_ahWnds));
    }
    TNcLibMsgSink sink = NcLibMsgSink;
    if (!sink) return 0;
    if (g_dwNcLibPrintMask & 4)
        NcLogEvent(item.wSendMode == MSG_MODE_SEND ? "[S2GUI]: %s(%d)WND:%08x/%08x W:%d L:%d\n"
                                                   : "[P2GUI]: %s(%d)WND:%08x/%08x W:%d L:%d\n",
                   NcLibGetWmName(item.wMsgId), item.wMsgId, (unsigned)item.ahWnd[0], (unsigned)item.ahWnd[1],
                   (int)result, (int)item.dwLParam);
    return sink(&item) == 0 ? 1 : 0;
}

int IDispEvent::SendToGui(uint16_t msg, uint32_t result, const void* buf, uint16_t len, uint16_t ctxValue,
                          uint16_t ctxResult) {
    TMsgItemNode item{};
    item.wMsgId = msg;
    item.dwWParam = ((uint32_t)(m_pInsCfg ? m_pInsCfg->GetInsId() : 0) << 16) | (result & 0xffff);
    item.dwLParam = reinterpret_cast<uintptr_t>(buf);
    item.wBufLen = buf ? len : 0;
    item.wSendMode = MSG_MODE_SEND;
    item.wCtxValue = ctxValue;
    item.wCtxResult = ctxResult;
    return ToGui(item, result);
}

int IDispEvent::PostToGui(uint16_t msg, uint32_t result, uintptr_t lParam, uint16_t ctxValue, uint16_t ctxResult) {
    TMsgItemNode item{};
    item.wMsgId = msg;
    item.dwWParam = ((uint32_t)(m_pInsCfg ? m_pInsCfg->GetInsId() : 0) << 16) | (result & 0xffff);
    item.dwLParam = lParam;
    item.wSendMode = MSG_MODE_POST;
    item.wCtxValue = ctxValue;
    item.wCtxResult = ctxResult;
    return ToGui(item, result);
}

void IDispEvent::RegEnvent2Disp(uint16_t event, IDispEvent* disp) {
    (void)disp;
    if (m_pDispManager && m_pDispManager != this) m_pDispManager->RegEnvent2Disp(event, this);
}

int IDispEvent::SemApplySyn(CNcSynReply* target, bool holdsSlot) {
    NcLogDebug("开启信号量SemApplySyn()\n");
    return m_pInsCfg ? m_pInsCfg->SemApplySyn(target, holdsSlot) : 0;
}

void IDispEvent::SemReleaseSyn() {
    NcLogDebug("释放信号量SemReleaseSyn()\n");
    if (m_pInsCfg) m_pInsCfg->SemReleaseSyn(0);
}
