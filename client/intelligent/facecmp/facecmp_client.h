// The face-comparison client: the main client's own layer over the face algorithm library
// ("libfacematch.so" in the program folder, bound by name at start-up). Feature libraries
// live on this PC; each is a file of feature slots and a database of the persons behind
// them. Plain functions on one UI thread; each returns true on success and a result code
// through its out parameter.
#pragma once

#include <cstdint>
#include <string>

#include "client/intelligent/facecmp/facecmp_types.h"

// Start-up and shut-down (the main window, when "face_recogniton" of cfg.ini is set).
bool NvrFacematchInit();
bool NvrFacematchCleanUp();

// The folder of the algorithm library, its models and the default libraries, ending with
// a separator: the program's own folder unless set (tests, installations).
std::string NvrFacematchProgramFolder();
void NvrFacematchSetProgramFolder(const std::string& folder);

// Library management.
bool NvrFacematchCreatImageLib(const char* name, const char* folder, uint32_t* code);
bool NvrFacematchQueryImageLib(TFeaLibList* list, uint32_t* code);
bool NvrFacematchDeleteImageLib(const char* folder, const char* name, uint32_t* code);
bool TransFeaLibTypeToFeaLibFullName(uint32_t libId, TFeaLibFullName* names);
// The same for an operation on the library: false with FC_ERR_NO_LIBRARY in `code` (when
// given) and a log line when the library is unknown.
bool FeaLibNamesForOperation(uint32_t libId, TFeaLibFullName* names, uint32_t* code);
// A library name is a file stem: not empty, no separator, no "..", no control character.
bool NvrFacematchValidLibName(const char* name);

// Image operations.
bool NvrFacematchPutImageInfoInLib(TFaceImageInfo info, uint32_t libId, uint32_t* code);
bool NvrFacematchDeleteImageInfoOfImageLib(uint32_t imageId, uint32_t libId, uint32_t* code);
bool NvrFacematchQueryImageInfoOfImageLib(uint32_t libId, TFaceImageList* list, uint32_t* code);
bool NvrFacematchImageCompareWithLib(TFaceCompareInput input, TFaceCompareResult* result, uint32_t* code);
bool NvrFacematchSaveImageToSambaAndPutInLib(TFaceLibPutParam param, uint32_t libId, uint32_t* code);

bool SavePicFromAToB(const char* dest, const char* src);
void CreateMultiPath(const char* folder);

// Registers the debug commands with the telnet shell (once).
void NvrFacematchRegisterDebugCommands();
