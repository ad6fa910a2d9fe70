#include "sdk/port_manager.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "compat/win32/win32_constants.h"
#include "compat/win32/win32_mapping.h"
#include "compat/win32/win32_system.h"
#include "sdk/sdk_log.h"

namespace recsdk {
namespace {
constexpr size_t kTableBytes = CPortManager::kSlots * sizeof(uint32_t);  // 5,116
CPortManager* g_pPorts = nullptr;
}  // namespace

CPortManager* CPortManager::Get() {
    if (!g_pPorts) {
        // RECSDK_PORT_TABLE names a table of its own (tests running side by side).
        const char* own = getenv("RECSDK_PORT_TABLE");
        g_pPorts =
            own && *own ? new CPortManager(std::string(own) + "_mutex", std::string(own) + "_map") : new CPortManager();
    }
    return g_pPorts;
}

int CPortManager::FirstPort() {
    const char* own = getenv("RECSDK_PORT_BASE");
    if (!own || !*own) return kBasePort;
    char* end = nullptr;
    const long port = strtol(own, &end, 10);
    if (*end || port < 1024 || port > 65536 - 4 * kSlots) return kBasePort;
    return static_cast<int>(port);
}

CPortManager* CPortManager::Peek() { return g_pPorts; }

void CPortManager::Destroy() {
    delete g_pPorts;
    g_pPorts = nullptr;
}

CPortManager::CPortManager(std::string mutexName, std::string mapName)
    : m_strMutex(std::move(mutexName)), m_strMap(std::move(mapName)) {}

CPortManager::~CPortManager() {
    if (m_hMutex) {
        WithTable([&] {
            for (int i = 0; i <= m_nHighest; i++) {
                m_pView[i] = 0;
                m_adwOwn[i] = 0;
            }
            return 0;
        });
        CloseHandle(m_hMutex);
    }
    if (m_hOwnMapping) CloseHandle(m_hOwnMapping);
}

template <class Fn>
int CPortManager::WithTable(Fn fn) {
    if (!m_hMutex) {
        m_hMutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, m_strMutex.c_str());
        if (!m_hMutex) m_hMutex = CreateMutexA(nullptr, FALSE, m_strMutex.c_str());
        if (!m_hMutex) return 2;
    }
    DWORD w = WaitForSingleObject(m_hMutex, 1000);
    if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) return 4;
    int rc = 0;
    m_hMapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, m_strMap.c_str());
    if (!m_hMapping) {
        m_hMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(kTableBytes), m_strMap.c_str());
        if (m_hMapping) {
            // Kept open for the object's life, so that the table lives while its creator does.
            m_bCreatedMapping = true;
            m_hOwnMapping = m_hMapping;
        }
    }
    if (!m_hMapping) {
        rc = 3;
    } else {
        m_pView = static_cast<uint32_t*>(MapViewOfFile(m_hMapping, FILE_MAP_ALL_ACCESS, 0, 0, kTableBytes));
        if (!m_pView) {
            rc = 5;
        } else {
            rc = fn();
            UnmapViewOfFile(m_pView);
            m_pView = nullptr;
        }
        if (m_hMapping != m_hOwnMapping) CloseHandle(m_hMapping);
        m_hMapping = nullptr;
    }
    ReleaseMutex(m_hMutex);
    return rc;
}

int CPortManager::SlotOf(uint32_t port) const {
    if (port < static_cast<uint32_t>(m_nBase)) return -1;
    uint32_t slot = (port - static_cast<uint32_t>(m_nBase)) / 4;
    return slot < static_cast<uint32_t>(kSlots) ? static_cast<int>(slot) : -1;
}

bool CPortManager::isIdlePort(int slot) {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) {
        LogDebug("isIdlePort 创建SOCKET失败，无法检测端口\n");
        return false;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(static_cast<uint16_t>(m_nBase + 4 * slot));
    bool ok = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    if (!ok) LogDebug("CheckPortIsUsed UDP端口被占用\n");
    close(s);
    return ok;
}

int CPortManager::GetIdlePort(uint32_t value, uint32_t* port) {
    if (value > kMaxValue || !port) return 1;
    return WithTable([&] {
        auto isFree = [&](int i) { return m_pView[i] == 0 && m_adwOwn[i] == 0; };
        int found = -1;
        if (m_nHint >= 0 && m_nHint < kSlots && isFree(m_nHint) && isIdlePort(m_nHint)) found = m_nHint;
        for (int i = m_nHint + 1; found < 0 && i < kSlots; i++)
            if (i >= 0 && isFree(i) && isIdlePort(i)) found = i;
        for (int i = m_nHint - 1; found < 0 && i >= 0; i--)
            if (i < kSlots && isFree(i) && isIdlePort(i)) found = i;
        for (int i = 0; found < 0 && i < kSlots; i++)
            if (m_adwOwn[i] == kMaxValue && isIdlePort(i)) found = i;
        if (found < 0) {
            for (int i = 0; i <= m_nHighest; i++) {
                if (m_adwOwn[i]) m_pView[i] = m_adwOwn[i] = 0;
            }
            m_nHint = 0;
            for (int i = 0; found < 0 && i < kSlots; i++)
                if (isIdlePort(i)) found = i;
        }
        if (found < 0) return 6;
        m_adwOwn[found] = value;
        if (found > m_nHighest) m_nHighest = found;
        for (int i = 0; i <= m_nHighest; i++)
            if (m_adwOwn[i]) m_pView[i] = m_adwOwn[i];
        *port = static_cast<uint32_t>(m_nBase + 4 * found);
        m_nHint = found + 1;
        LogDebug("GetIdlePort begin--------\n");
        return 0;
    });
}

int CPortManager::SetPortVaule(uint32_t port, uint32_t value) {
    int slot = SlotOf(port);
    if (slot < 0 || value < 1 || value > kMaxValue) return 1;
    return WithTable([&] {
        m_adwOwn[slot] = m_pView[slot] = value;
        LogDebug("SetPortVaule begin--------\n");
        return 0;
    });
}

int CPortManager::ReleasePort(uint32_t port) {
    int slot = SlotOf(port);
    if (slot < 0) return 1;
    return WithTable([&] {
        m_adwOwn[slot] = m_pView[slot] = 0;
        if (slot < m_nHint) m_nHint = slot;
        LogDebug("ReleasePort begin--------\n");
        return 0;
    });
}

int CPortManager::ReleasePortByValue(uint32_t value) {
    return WithTable([&] {
        for (int i = 0; i <= m_nHighest; i++) {
            if (m_adwOwn[i] != value) continue;
            m_adwOwn[i] = m_pView[i] = 0;
            if (m_nHint > i) m_nHint = i + 1;
        }
        LogDebug("ReleasePortByValue begin--------\n");
        return 0;
    });
}

}  // namespace recsdk
