// Debugging of the record-file layer: the switches, the registry of open ASF files with a
// debug level each, and the commands the debug shell calls by name.
#pragma once

#include <string>

#include "media/record/record_types.h"

// Process-wide switches (off at start).
struct TRecordSwitches {
    bool verbose = false;      // setasfprint
    bool errorDebug = false;   // asferrdebug
    bool memoryPrint = false;  // asfmem
    int timingPrint = 0;       // setasfpt
    bool layerDebug = false;   // vxmfiledebugon / vxmfiledebugoff
    bool timerDebug = false;   // vxmfiletimeron / vxmfiletimeroff
};
TRecordSwitches& RecordSwitches();

// Open ASF files, at most 400 (later opens are not registered); the path is kept to 127
// characters. The debug level selects what a file prints: 3 each frame delivered, 4 each
// frame written.
void RegisterAsfFile(const void* file, const std::string& path);
void UnregisterAsfFile(const void* file);
int AsfFileDebugLevel(const void* file);

// With the memory print on, one numbered line for an allocation of the layer.
void AsfMemPrint(int line, const char* what, size_t bytes);
#define ASF_MEM_PRINT(what, bytes)                                            \
    do {                                                                      \
        if (RecordSwitches().memoryPrint) AsfMemPrint(__LINE__, what, bytes); \
    } while (0)

// The commands, also callable directly.
void asflibversion();
void asflibhelp();
void asfmem(int on);
void asferrdebug();
void setasfprint(int value);
void setasfpt(int type);
void asffileinfo();
void asfdebuginfo(int index, int level);
void vxmfilehelp();
void vxmfiledebugon();
void vxmfiledebugoff();
void vxmfiletimeron();
void vxmfiletimeroff();
// Registers the commands with the debug shell (once).
void RecordRegisterCommands();
