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
// characters. The debug level selects what a file prints.
enum : int {
    ASF_DEBUG_TIMING = 2,  // the frame timing of every timer delivery
    ASF_DEBUG_FRAMES = 3,  // each frame delivered or pulled
    ASF_DEBUG_WRITES = 4,  // each frame written
    ASF_DEBUG_INDEX = 5,   // whether the simple index is generated
    ASF_DEBUG_HEADER = 6,  // the header objects, at once and as written; the file properties at the end
};
void RegisterAsfFile(const void* file, const std::string& path);
void UnregisterAsfFile(const void* file);
int AsfFileDebugLevel(const void* file);
// The Header Object a registered file wrote or read last, dumped when its level becomes 6.
void SetAsfFileHeader(const void* file, const u8* header, size_t size);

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
