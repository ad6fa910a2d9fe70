// The recorder library's debug commands for the OSP shell: version and help, log control,
// the recorders, managers, writers, partitions and the download, called by name.
#pragma once

#include "media/recorder/rp_types.h"

void rpver();
void rphelp();
void rp_help();
void rp_debug(int level, int type);
void rpinfo();
void rprecshow();
void getfreerp();
u16 recstatus(u32 recorderId);
u16 rpreccutsize(u32 recorderId, u32 mib);
void printreginfo();
void asfmgrinfo(int level);
void recasfinfo(int mgrIndex, int slot);
void recasfstatis(int mgrIndex, int slot);
void getrecid(u32 recorderId);
void memmgrinfo();
void getrectime();
void u2aver();
void vxsver();
void vxswrite();
// Registers every command with the shell (once).
void RpRegisterCommands();
