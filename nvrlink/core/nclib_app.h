// The client library's OSP application "NCLIBAPP" (application 27) with one instance per
// NVR, its two tables of connection records and connection objects, and the entry
// functions through which the client core drives an NVR.
#ifndef NVRLINK_CORE_NCLIB_APP_H
#define NVRLINK_CORE_NCLIB_APP_H

#include <atomic>
#include <cstdint>

#include "nvrlink/core/conn/nc_ins.h"
#include "nvrlink/core/msg/nc_records.h"
#include "platform/osp/osp.h"

class CNCInsCfg;
class IManagerDisp;

class CNCLibApp : public zTemplate<CNCIns, 254> {
public:
    CNCLibApp();
    ~CNCLibApp() override;

    uint16_t NewNvrInstance();
    int ConnectNVR(uint16_t insId, const char* addr, uint16_t port, uint8_t mode, const TNcSock5Block* proxy);
    int ConnectNVRByP2P(uint16_t insId, const char* id1, uint16_t port, const char* id2);
    int QuitAll();
    uint16_t FindFreeSlot();
    int OnConnected(uint16_t insId);

    TNcConInfo* m_apConInfo[255] = {};
    // Read by the instance task while a caller's thread fills or retires a slot.
    std::atomic<CNCInsCfg*> m_apInsCfg[255] = {};

private:
    int StartConnect(uint16_t insId);
    void RetireSlot(uint16_t slot);

    // The objects of the slot's previous, reclaimed instance (see RetireSlot).
    TNcConInfo* m_apRetiredInfo[255] = {};
    CNCInsCfg* m_apRetiredCfg[255] = {};
};

extern CNCLibApp& g_cNcLibApp;

uint32_t NcLibPortBase();
CNCInsCfg* NcLibGetInsCfg(uint16_t insId);
// Gives up one hold of a connection object (CNCInsCfg::Hold); the last deletes it and its record.
void NcLibLetGoOfInsCfg(CNCInsCfg* cfg);

// Entry functions of the client core.
uint16_t NcLibInit(uint32_t portBase);
uint16_t NcLibQuit();
int NcLibConnectNvr(uint32_t ip, uint16_t insId, uint16_t port, uint8_t mode, const TNcSock5Block* proxy);
uint16_t NcLibTryNat(uint16_t insId, TNcLoginInfo login);
uint16_t NcLibSyncLibData(uint16_t insId);
IManagerDisp* NcLibGetManagerDisp(uint16_t insId);
uint16_t NcLibDisconnectNvr(uint16_t insId);
uint16_t NcLibClearNvrData(uint16_t insId);
uint16_t NcLibStreamPortTryNat(uint16_t insId, uint16_t port);
void* NcLibGetNcProxy(uint16_t insId);
// Marks an instance released by the client core (its slot is reclaimed later).
void NcLibReleaseInstance(uint16_t insId);
// The client closes: no request waits for an NVR from then on (CNCInsCfg::SetLeaving).
void NcLibSetLeaving(bool on);
bool NcLibLeaving();

#endif
