/*
 * Claims and releases ports by a read, change and write of one shared byte table. A claim takes
 * the named mutex, copies the table into m_abyPortUsed, frees the ranges of dead owners, searches
 * the copy, then writes it back and lists the process as owner. A release follows the same path
 * for the bytes marked in m_abyPortOwned. WriteTable replaces the whole table, so the read and the
 * write must stay under one hold of the mutex, or a claim made between them would be lost.
 */
#include "client/core/port_manager.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "compat/win32/win32_constants.h"
#include "compat/win32/win32_mapping.h"
#include "compat/win32/win32_system.h"

namespace {

// One claimed range of one process. The start time tells a reused process id apart.
struct TPortOwner {
    uint32_t pid;
    uint16_t first;
    uint16_t count;
    uint64_t startTime;
};
// The processes share these entries as raw bytes, so the layout must stay the same in each: 4 + 2
// + 2 + 8 = 16 with no padding. The 256 slots take 4096 bytes.
static_assert(sizeof(TPortOwner) == 16);
constexpr size_t kOwnerSlots = 256;
constexpr size_t kOwnersSize = kOwnerSlots * sizeof(TPortOwner);

// The start time of a process in clock ticks after boot; 0 when it does not exist.
uint64_t ProcessStartTime(uint32_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return 0;
    // The process name stands in parentheses and may itself hold spaces or ')', so counting fields
    // starts after the last ')'.
    size_t paren = line.rfind(')');
    if (paren == std::string::npos) return 0;
    std::istringstream rest(line.substr(paren + 2));
    std::string field;
    // Fields after the name start with the state (field 3); the start time is field 22.
    for (int i = 3; i < 22 && rest >> field; ++i) {
    }
    uint64_t start = 0;
    rest >> start;
    return start;
}

// Signal 0 sends nothing and only tests for the process. An error other than ESRCH, such as EPERM,
// still means that it exists. The start time then has to match, or the id now belongs to a
// different process.
bool OwnerAlive(const TPortOwner& o) {
    if (o.pid == 0) return false;
    if (kill(static_cast<pid_t>(o.pid), 0) != 0 && errno == ESRCH) return false;
    uint64_t start = ProcessStartTime(o.pid);
    return start != 0 && start == o.startTime;
}

// Holds the named mutex of the table for one claim or release.
class CTableLock {
public:
    explicit CTableLock(const std::string& name) : m_h(CreateMutexA(nullptr, FALSE, (name + "_lock").c_str())) {
        if (m_h) {
            DWORD r = WaitForSingleObject(m_h, INFINITE);
            // An abandoned mutex, left by a holder that ended without releasing it, is owned by
            // this thread just as after a normal wait, so it must be released too.
            m_bHeld = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
        }
    }
    ~CTableLock() {
        if (m_bHeld) ReleaseMutex(m_h);
        if (m_h) CloseHandle(m_h);
    }

private:
    HANDLE m_h;
    bool m_bHeld = false;
};

// A named mapping opened for one step and closed again.
class CMappedTable {
public:
    CMappedTable(const std::string& name, size_t size, bool create) {
        m_h = create ? CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size),
                                          name.c_str())
                     : OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
        // With create false and no mapping of that name, Data() stays null; callers have to test
        // it.
        if (m_h) m_p = static_cast<uint8_t*>(MapViewOfFile(m_h, FILE_MAP_ALL_ACCESS, 0, 0, size));
    }
    ~CMappedTable() {
        if (m_p) UnmapViewOfFile(m_p);
        if (m_h) CloseHandle(m_h);
    }
    uint8_t* Data() const { return m_p; }

private:
    HANDLE m_h = nullptr;
    uint8_t* m_p = nullptr;
};

}  // namespace

CNcPortManager::CNcPortManager(std::string name) : m_strName(std::move(name)) {}

CNcPortManager::~CNcPortManager() { ReleaseOwnPorts(); }

bool CNcPortManager::IsLocalPortBusy(uint16_t port) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    // The probe socket is closed at once, so the port is not kept: another program can still bind
    // it later.
    bool busy = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0;
    close(fd);
    return busy;
}

void CNcPortManager::ReadTable() {
    if (m_pView) {
        std::memcpy(m_abyPortUsed.data(), m_pView, kTableSize);
        return;
    }
    // Before the first write there is no view, so an existing table is opened just for this copy.
    // When there is none, m_abyPortUsed stays as it was, which is why AllocPortRange zeroes it
    // first.
    CMappedTable t(m_strName, kTableSize, false);
    if (t.Data()) std::memcpy(m_abyPortUsed.data(), t.Data(), kTableSize);
}

void CNcPortManager::WriteTable() {
    if (!m_pView) {
        // Creating a mapping under a name already in use opens the existing one. The view is kept
        // for later reads and writes until ReleaseOwnPorts.
        m_hMapping =
            CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kTableSize, m_strName.c_str());
        if (m_hMapping)
            m_pView = static_cast<uint8_t*>(MapViewOfFile(m_hMapping, FILE_MAP_ALL_ACCESS, 0, 0, kTableSize));
    }
    if (m_pView) std::memcpy(m_pView, m_abyPortUsed.data(), kTableSize);
}

// Clears the ranges of processes that ended without giving them back.
void CNcPortManager::ReclaimDeadOwners() {
    if (!OpenOwners()) return;
    auto* list = reinterpret_cast<TPortOwner*>(m_pOwners);
    for (size_t i = 0; i < kOwnerSlots; ++i) {
        TPortOwner& o = list[i];
        if (o.pid == 0 || OwnerAlive(o)) continue;
        // The sum is formed in 32 bits because first + count can pass 65535 and would wrap in 16;
        // the second bound keeps p - 1 inside the array.
        for (uint32_t p = o.first; p < uint32_t{o.first} + o.count && p <= kTableSize; ++p) m_abyPortUsed[p - 1] = 0;
        o = TPortOwner{};
    }
}

// The owners table stays open as long as the port table, so that it survives with it.
bool CNcPortManager::OpenOwners() {
    if (!m_pOwners) {
        if (!m_hOwners)
            m_hOwners = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kOwnersSize,
                                           (m_strName + "_owners").c_str());
        if (m_hOwners)
            m_pOwners = static_cast<uint8_t*>(MapViewOfFile(m_hOwners, FILE_MAP_ALL_ACCESS, 0, 0, kOwnersSize));
    }
    return m_pOwners != nullptr;
}

void CNcPortManager::SetOwnerEntry(bool present, uint16_t first, uint16_t count) {
    if (!OpenOwners()) return;
    auto* list = reinterpret_cast<TPortOwner*>(m_pOwners);
    uint32_t pid = static_cast<uint32_t>(getpid());
    // Old entries under this process id go first, so a process has at most one entry.
    for (size_t i = 0; i < kOwnerSlots; ++i)
        if (list[i].pid == pid) list[i] = TPortOwner{};
    if (!present) return;
    for (size_t i = 0; i < kOwnerSlots; ++i) {
        if (list[i].pid != 0) continue;
        list[i] = TPortOwner{pid, first, count, ProcessStartTime(pid)};
        return;
    }
}

bool CNcPortManager::AllocPortRange(uint16_t start, uint16_t* first, uint16_t count) {
    if (!first || count == 0 || start == 0) return false;
    // A process holds one range at a time: while it owns ports, a further call returns its lowest
    // port and ignores start and count.
    for (size_t i = 0; i < kTableSize; ++i) {
        if (m_abyPortOwned[i]) {
            *first = static_cast<uint16_t>(i + 1);
            return true;
        }
    }
    CTableLock lock(m_strName);
    m_abyPortUsed.fill(0);
    m_abyPortOwned.fill(0);
    ReadTable();
    ReclaimDeadOwners();
    uint32_t b = start;
    // The step is count rounded down to hundreds plus 100, so it always exceeds count and
    // candidates never overlap. From start 6000 with count 250 it is 300, and 6000, 6300 and 6600
    // are tried in turn.
    const uint32_t step = count / 100 * 100 + 100;
    for (;;) {
        if (b + count > kTableSize) return false;
        bool free = true;
        for (uint32_t p = b; p < b + count && free; ++p) free = m_abyPortUsed[p - 1] == 0;
        // Sockets are probed only when the table shows the whole range free; this finds ports
        // bound by programs that do not use the table.
        for (uint32_t p = b; p < b + count && free; ++p) free = !PortBusy(static_cast<uint16_t>(p));
        if (free) break;
        b += step;
    }
    for (uint32_t p = b; p < b + count; ++p) {
        m_abyPortUsed[p - 1] = 1;
        m_abyPortOwned[p - 1] = 1;
    }
    *first = static_cast<uint16_t>(b);
    WriteTable();
    SetOwnerEntry(true, static_cast<uint16_t>(b), count);
    return true;
}

void CNcPortManager::ReleaseOwnPorts() {
    bool any = false;
    for (uint8_t o : m_abyPortOwned) any = any || o;
    if (any) {
        CTableLock lock(m_strName);
        // Read again before clearing, so that claims other processes made since ours survive the
        // write back.
        ReadTable();
        for (size_t i = 0; i < kTableSize; ++i)
            if (m_abyPortOwned[i]) m_abyPortUsed[i] = 0;
        WriteTable();
        SetOwnerEntry(false, 0, 0);
        m_abyPortOwned.fill(0);
    }
    // Runs even when nothing was claimed, since a failed claim may have opened the owners table.
    // Nulling the pointers lets a later claim open both again.
    for (auto [view, handle] : {std::pair{&m_pView, &m_hMapping}, std::pair{&m_pOwners, &m_hOwners}}) {
        if (*view) UnmapViewOfFile(*view);
        if (*handle) CloseHandle(*handle);
        *view = nullptr;
        *handle = nullptr;
    }
}
