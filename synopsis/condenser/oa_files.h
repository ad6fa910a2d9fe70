// Working-directory helpers: listing sub-directories and files of a kind into pool lists.
#pragma once

#include <cstdint>

#include "oa_list.h"

namespace condenser {

constexpr int32_t OA_PATH_ENTRY_LEN = 255;

int32_t OAMakeDir(const char* ps8Path);
// True when the folder exists, can be listed and holds nothing; a null path, a missing folder
// or one that cannot be listed (a link is not listed through) is logged and gives false.
bool OAIsDirEmpty(const char* ps8Dir);
// Removes everything the folder holds, its sub-folders emptied and removed first; links are
// removed, never followed. A fault prints its cause and the removal goes on; the folder stays.
void OARemoveDirContents(const char* ps8Dir);
// Directory + name of the first plain file whose extension (after the last ".") is ps8Kind;
// false when there is none.
bool OAGetSingleSpecDoc(const char* ps8Dir, const char* ps8Kind, char* ps8Out, int32_t l32OutLen);
// Appends directory + "/" + name (255-byte entries) for every sub-directory; 0 or an
// internal code. l32Max above 0 stops after that many.
int32_t OAGetSubDirList(const char* ps8Dir, TOAList* ptList, int32_t l32Max);
// As above for the plain files whose extension is ps8Ext.
int32_t OAGetDirSpecDocList(const char* ps8Dir, const char* ps8Ext, TOAList* ptList, int32_t l32Max);

}  // namespace condenser

namespace condenser {

// Directory information kept per data directory in "<number>_dirinfo.divm".
struct TOADirInfo {
    int32_t l32DirNo;
    int32_t l32DirStatus;  // 1 wrong path, 2 listing failed, 3 no data folder, 4 no objects
    int32_t l32Word;       // stored and restored unchanged
};
static_assert(sizeof(TOADirInfo) == 12);

// Writes the 12-byte file only when it does not exist yet.
void OAWriteDirInfo(const TOADirInfo* ptInfo, const char* ps8TmpDir);
// 1 when the file exists and 12 bytes were read into ptInfo (l32DirNo names the file).
int32_t OAReadDirInfo(TOADirInfo* ptInfo, const char* ps8TmpDir);

// Video index: times at which selected objects are visible, ascending and unique, with
// the number of rectangles at each.
struct TOAVideoIdxTime {
    int64_t s64Time;
    int32_t l32RectNum;
};
int32_t OAAddVideoIdxTime(TOAList* ptTimeList, int64_t s64Time);
// Writes "<dir>/<number>index.txt" ("time[..] RectNum[..]" lines) and empties the time
// list; true when the index was handled (written, or the list was empty).
bool OAWriteVideoIdxFile(const char* ps8VideoIdxDir, int32_t l32DirNo, TOAList* ptTimeList);

}  // namespace condenser
