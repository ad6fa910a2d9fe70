// The local port manager: every client process on the PC claims its own range of local
// UDP ports for received media from one table shared by all of them, a named mapping of
// 65535 bytes ("norvale_portmanager"; byte p-1 is 1 when port p is claimed). Each claim is
// also listed with its process in a small owners table beside it, so that the ranges of a
// process that ended without giving them back are reclaimed by the next claim. Claims and
// releases run under one named mutex, so two processes never choose the same range.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "compat/win32/win32_types.h"

class CNcPortManager {
public:
    static constexpr size_t kTableSize = 65535;

    // The name of the shared table; tests give their own.
    explicit CNcPortManager(std::string name = "norvale_portmanager");
    CNcPortManager(const CNcPortManager&) = delete;
    CNcPortManager& operator=(const CNcPortManager&) = delete;
    virtual ~CNcPortManager();

    // Claims count consecutive ports from start on (or returns the range already claimed by
    // this process); false when no range fits below 65536.
    bool AllocPortRange(uint16_t start, uint16_t* first, uint16_t count);
    void ReleaseOwnPorts();

    // True when no UDP socket can be bound to the port on any local address.
    static bool IsLocalPortBusy(uint16_t port);

protected:
    // no owner: default is the behaviour: the real socket probe; tests alone replace it
    virtual bool PortBusy(uint16_t port) const { return IsLocalPortBusy(port); }

private:
    void ReadTable();
    void WriteTable();
    void ReclaimDeadOwners();
    bool OpenOwners();
    void SetOwnerEntry(bool present, uint16_t first, uint16_t count);

    std::string m_strName;
    std::array<uint8_t, kTableSize> m_abyPortUsed{};
    std::array<uint8_t, kTableSize> m_abyPortOwned{};
    HANDLE m_hMapping = nullptr;
    uint8_t* m_pView = nullptr;
    HANDLE m_hOwners = nullptr;
    uint8_t* m_pOwners = nullptr;
};
