// Working-directory helpers: listing sub-directories and files of a kind into pool lists.
#pragma once

#include <cstdint>

#include "oa_list.h"

namespace condenser {

constexpr int32_t OA_PATH_ENTRY_LEN = 255;

int32_t OAMakeDir(const char* ps8Path);
// Directory + name of the first plain file whose extension (after the last ".") is ps8Kind;
// false when there is none.
bool OAGetSingleSpecDoc(const char* ps8Dir, const char* ps8Kind, char* ps8Out, int32_t l32OutLen);
// Appends directory + "/" + name (255-byte entries) for every sub-directory; 0 or an
// internal code. l32Max above 0 stops after that many.
int32_t OAGetSubDirList(const char* ps8Dir, TOAList* ptList, int32_t l32Max);
// As above for the plain files whose extension is ps8Ext.
int32_t OAGetDirSpecDocList(const char* ps8Dir, const char* ps8Ext, TOAList* ptList, int32_t l32Max);

}  // namespace condenser
