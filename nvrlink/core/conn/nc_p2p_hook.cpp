#include "nvrlink/core/conn/nc_p2p_hook.h"

#include <atomic>

namespace {
std::atomic<const TNcP2PConnector*> g_ptP2PConnector{nullptr};
}

void NcLibSetP2PConnector(const TNcP2PConnector* connector) { g_ptP2PConnector = connector; }

const TNcP2PConnector* NcLibGetP2PConnector() { return g_ptP2PConnector.load(); }
