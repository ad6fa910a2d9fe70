// A client process for the port manager tests:
//   clientcore_port_child <table name> <start> <count> hold|crash
// claims a range and prints its first port; "hold" keeps it until its input closes and
// then gives it back, "crash" ends at once without giving it back. Only the shared table
// decides the range: ports that other tests bind meanwhile do not move it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/core/port_manager.h"

namespace {
class CTablePortManager : public CNcPortManager {
public:
    using CNcPortManager::CNcPortManager;

protected:
    bool PortBusy(uint16_t) const override { return false; }
};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    auto* pm = new CTablePortManager(argv[1]);
    uint16_t first = 0;
    bool ok = pm->AllocPortRange(static_cast<uint16_t>(std::atoi(argv[2])), &first,
                                 static_cast<uint16_t>(std::atoi(argv[3])));
    std::printf("%d\n", ok ? first : 0);
    std::fflush(stdout);
    if (std::strcmp(argv[4], "crash") == 0) _exit(0);
    char c;
    while (read(0, &c, 1) > 0) {
    }
    delete pm;
    return 0;
}
