// Debug commands of the client library, registered by name with OSP's debug shell.
#ifndef NVRLINK_CORE_NCLIB_DEBUG_CMD_H
#define NVRLINK_CORE_NCLIB_DEBUG_CMD_H

#include <cstdint>

// Registers every command with the shell (safe to call twice).
void NcLibRegDebugCmds();

void nclibhelp();
void nclibver();
void setepf(uint16_t mask);
void pncliblog();
void npncliblog();
void settl(int level);
void nclibdebug(int value);
void el(int insId);
void dl(int insId);
void ecl(int insId);
void dcl(int insId);
void dil(int insId);
void pil(int insId);
void ms(int insId);
// Ask the NVR for all device information and for the states of all devices (no output).
void ud(int insId);
void uds(int insId);
void rpl(int insId);
void pnetrs();
void npnetrs();
void ptrynat();
void nptrynat();

#endif
