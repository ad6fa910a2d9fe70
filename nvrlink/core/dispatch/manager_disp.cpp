/*
 * Creates the dispatchers of one NVR, fills the map that names a dispatcher for an event number,
 * and sorts the manager's own events into login and logout handling. Construction registers the
 * events, FindDispByEvent then reads the map, and destruction frees the dispatchers before
 * clearing it.
 */
#include "nvrlink/core/dispatch/manager_disp.h"

#include <initializer_list>

#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {
// The number itself becomes the pointer value; it serves as a map key and is not dereferenced.
const void* Key(uint16_t event) { return reinterpret_cast<const void*>((uintptr_t)event); }
}  // namespace

CManagerDisp::CManagerDisp(CNCInsCfg* cfg, CNCLibData* data) : m_cEventMap(17, 150) {
    m_pDispManager = this;
    m_pLibData = data;
    m_pInsCfg = cfg;
    if (TNcDomainDispFactory factory = NcLibGetDomainDispFactory()) {
        for (int slot = 0; slot < DISP_COUNT; slot++) {
            m_apDisp[slot] = factory(slot, this);
            if (m_apDisp[slot]) {
                // The links are set before RegAllEvent, so the dispatcher has its manager when it
                // registers.
                m_apDisp[slot]->m_pDispManager = this;
                m_apDisp[slot]->m_pLibData = data;
                m_apDisp[slot]->m_pInsCfg = cfg;
                m_apDisp[slot]->RegAllEvent();
            }
        }
    }
    // Runs last, so the manager takes over any of its five events that a domain dispatcher
    // registered.
    RegAllEvent();
}

CManagerDisp::~CManagerDisp() {
    for (IDispEvent*& d : m_apDisp) {
        delete d;
        d = nullptr;
    }
    m_cEventMap.RemoveAll();
}

void CManagerDisp::RegEnvent2Disp(uint16_t event, IDispEvent* disp) {
    void* old = nullptr;
    // A repeat is logged, and the later dispatcher replaces the earlier.
    if (m_cEventMap.Lookup(Key(event), old) && old)
        NcLibConsole("Re RegEnvent2Disp: %s(%d)\n", NcLibEventName(event), event);
    m_cEventMap.SetAt(Key(event), disp);
}

void CManagerDisp::RegAllEvent() {
    for (uint16_t e :
         {NVR_NC_REGISTER_ACK, NVR_NC_REGISTER_NACK, NVR_NC_LOGOUT_ACK, NVR_NC_LOGOUT_NACK, NVR_NC_DETECT_MAP_PORT_NTY})
        RegEnvent2Disp(e, this);
}

IDispEvent* CManagerDisp::FindDispByEvent(uint16_t event) {
    void* disp = nullptr;
    return m_cEventMap.Lookup(Key(event), disp) ? static_cast<IDispEvent*>(disp) : nullptr;
}

int CManagerDisp::HandleEvent(uint16_t event, CNvrMsg* msg) {
    switch (event) {
        case NVR_NC_REGISTER_ACK:
        case NVR_NC_REGISTER_NACK:
        case NVR_NC_DETECT_MAP_PORT_NTY: return OnHandleLoginRes(msg);
        case NVR_NC_LOGOUT_ACK:
        case NVR_NC_LOGOUT_NACK: return OnHandleLogoutRes(msg);
        default: return 0;
    }
}
