// A build without the P2P transport: the client starts without it, and NVRs addressed
// by their P2P account cannot connect.
#include "client/app/p2p_startup.h"

void InstallP2pTransport() {}
