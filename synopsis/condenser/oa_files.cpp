// Working-directory helpers over the file system.
#include "oa_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "oa_records.h"
// Lists, checks, creates and empties working folders, and keeps two small files per data
// directory: a binary status record and a text index of times. The two list functions are thin
// wrappers that hand their log texts and "nothing found" code to one shared scan. Emptying a
// folder recurses through open directory descriptors, with path strings kept for messages. The
// time index is built in memory by repeated sorted inserts, then written and cleared in one call,
// so the same list can serve the next directory.
#define OA_LOG_MODULE "oa_manage_file"
#include "oa_log.h"

namespace condenser {
namespace {

// Closes the directory on every return path of the scan that holds it; a null handle from a failed
// opendir is left alone.
struct DirCloser {
    DIR* d;
    ~DirCloser() {
        if (d) closedir(d);
    }
};

// Adds a "/" only where one is missing, so "a" and "a/" both give "a/"; an empty string gives "/".
std::string WithSlash(const char* ps8Dir) {
    std::string s(ps8Dir);
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

// Only the text after the last dot counts and case matters: "x.tar.gz" matches "gz" but not
// "tar.gz", and a name without a dot matches nothing.
bool ExtensionIs(const char* ps8Name, const char* ps8Ext) {
    const char* p = strrchr(ps8Name, '.');
    return p && strcmp(p + 1, ps8Ext) == 0;
}

enum class Kind { Dir, File, Other };

// stat follows links, so a link to a folder counts as a folder here. An entry that cannot be
// examined becomes Other, which makes the callers skip it instead of failing.
Kind KindOf(const std::string& sPath) {
    struct stat st {};
    if (stat(sPath.c_str(), &st) != 0) return Kind::Other;
    if (S_ISDIR(st.st_mode)) return Kind::Dir;
    return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
}

// What a listing logs its lines under, and its texts.
struct TListing {
    const char* ps8Func;
    const char* ps8PushText;
    const char* ps8ClearText;
    const char* ps8MaxText;
    // Returned when the scan ends without having taken a single entry, so the caller can tell an
    // empty result from a successful one.
    int32_t l32NoneCode;
};
const TListing kSubDirListing{"OAGetSubDirList", "ptSubDirList[0x%p] push_back error\n",
                              "Clear ptSubDirList[%p] error\n", "Actual Dir Num exceed default Dir num[%d]\n",
                              OA_E_NO_SUBDIR};
const TListing kFileListing{"OAGetDirSpecDocList", "ptDataFileList[0x%p] push_back error\n",
                            "Clear ptDataFileList[0x%p] error\n", "Actual File Num exceed default file num[%d]\n",
                            OA_E_NO_FILE_KIND};

// Lists ps8Dir's entries of one kind (and extension for files) into the list.
int32_t ListInto(const char* ps8Dir, Kind eKind, const char* ps8Ext, TOAList* ptList, int32_t l32Max,
                 const TListing& tListing) {
    // The old content goes first, so the list holds only this scan's entries, and on a later error
    // just those pushed so far.
    if (OAListClear(ptList) != 1) {
        AVPrintf(1, OA_LOG_MODULE, __LINE__, tListing.ps8Func, tListing.ps8ClearText, static_cast<void*>(ptList));
        return OA_E_LIST_CLEAR;
    }
    const std::string sBase = WithSlash(ps8Dir);
    DirCloser tDir{opendir(ps8Dir)};
    if (!tDir.d) {
        AVPrintf(4, OA_LOG_MODULE, __LINE__, tListing.ps8Func, "Wrong File path[%s]\n", ps8Dir);
        return OA_E_LIST_DIR;
    }
    int32_t n = 0;
    while (dirent* e = readdir(tDir.d)) {
        if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
        const std::string sPath = sBase + e->d_name;
        // A null extension switches the name test off, which is how the sub-directory listing uses
        // this loop.
        if (KindOf(sPath) != eKind || (ps8Ext && !ExtensionIs(e->d_name, ps8Ext))) continue;
        // Tested only once a further matching entry turns up. With a limit of 2, a folder with
        // exactly two matches logs nothing, while a third match logs the limit and ends the scan
        // with success. A limit of 0 or less means no limit.
        if (l32Max > 0 && n >= l32Max) {
            AVPrintf(4, OA_LOG_MODULE, __LINE__, tListing.ps8Func, tListing.ps8MaxText, l32Max);
            return 0;
        }
        // Entries have a fixed size of 255 bytes and start zeroed, so copying at most 254
        // characters leaves the terminator in place.
        char as8Entry[OA_PATH_ENTRY_LEN] = {};
        if (sPath.size() >= sizeof as8Entry) continue;  // a name that does not fit is not taken
        memcpy(as8Entry, sPath.c_str(), sPath.size());
        if (OAListPushBackCopy(ptList, as8Entry, sizeof as8Entry) != 1) {
            AVPrintf(1, OA_LOG_MODULE, __LINE__, tListing.ps8Func, tListing.ps8PushText, static_cast<void*>(ptList));
            return OA_E_LIST_PUSH_COPY;
        }
        // Counts stored entries only; a folder whose matches were all too long therefore still
        // ends with the "none" code.
        ++n;
    }
    return n == 0 ? tListing.l32NoneCode : 0;
}

// Why an entry of the temporary folder could not be listed or removed, by its error number.
void PrintRemoveFault(int l32Errno, const std::string& sPath) {
    // Groups the error numbers into three messages; any other number prints nothing.
    switch (l32Errno) {
        case ENOENT: printf("Path is invalid.\n"); break;
        case EACCES:
        case EPERM:
        case EBUSY: printf("%s had been opend by some application, can't delete.\n", sPath.c_str()); break;
        case ENOTDIR:
        case ENOTEMPTY:
        case EEXIST:
        case ELOOP:
            printf(
                "Given path is not a directory, the directory is not empty, or the directory is either the "
                "current working directory or the root directory.\n");
            break;
        default: break;
    }
}

// Opens a real folder for listing, never through a link.
DIR* OpenOwnDir(int l32At, const char* ps8Path) {
    // O_NOFOLLOW refuses a link in the last path component only. l32At is the folder a relative
    // path starts from, or AT_FDCWD for the working directory.
    const int fd = openat(l32At, ps8Path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // On success the stream owns the descriptor and closedir releases it; only on failure must it
    // be closed here.
    DIR* d = fdopendir(fd);
    if (!d) {
        // close may overwrite errno, and callers print the cause from it after this returns.
        const int e = errno;
        close(fd);
        errno = e;
    }
    return d;
}

// Empties the folder d lists (its path with a final "/" is sPath): sub-folders are emptied and
// removed, everything else (links too, never followed) is deleted; the walk goes on after a fault.
void RemoveContents(DIR* d, const std::string& sPath) {
    // Entries are examined, opened and deleted relative to this descriptor, so the work stays in
    // the opened folder even if its path changes meanwhile. sPath serves the messages only. The
    // descriptor belongs to d and must not be closed separately.
    const int fd = dirfd(d);
    while (dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        const std::string sEntry = sPath + e->d_name;
        struct stat st {};
        if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            PrintRemoveFault(errno, sEntry);
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (DIR* sub = OpenOwnDir(fd, e->d_name)) {
                // Each nesting level keeps its own directory open until its contents are done.
                RemoveContents(sub, sEntry + "/");
                closedir(sub);
            } else {
                PrintRemoveFault(errno, sEntry);
            }
        }
        // Tried even when the sub-folder could not be opened, since an empty one can still be
        // removed. One entry may therefore print two messages.
        if (unlinkat(fd, e->d_name, S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0) PrintRemoveFault(errno, sEntry);
    }
}

}  // namespace

bool OAIsDirEmpty(const char* ps8Dir) {
    if (!ps8Dir) {
        AVPrintf(1, "oa_file_windows", __LINE__, __func__, "Input address = null !\n");
        return false;
    }
    struct stat st {};
    if (lstat(ps8Dir, &st) != 0) {
        AVPrintf(1, "oa_file_windows", __LINE__, __func__, "Dir[%s] does not exsit!\n", ps8Dir);
        return false;
    }
    DIR* d = OpenOwnDir(AT_FDCWD, ps8Dir);
    if (!d) {
        AVPrintf(1, "oa_file_windows", __LINE__, __func__, "Dir[%s] error!\n", ps8Dir);
        return false;
    }
    bool bEmpty = true;
    // Stops at the first entry other than "." and "..", so a full folder costs no more than a
    // nearly empty one.
    while (dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) {
            bEmpty = false;
            break;
        }
    closedir(d);
    return bEmpty;
}

void OARemoveDirContents(const char* ps8Dir) {
    DIR* d = OpenOwnDir(AT_FDCWD, ps8Dir);
    if (!d) {
        PrintRemoveFault(errno, ps8Dir);
        return;
    }
    // The final "/" matters because entry names are appended directly to this string for the
    // messages.
    RemoveContents(d, WithSlash(ps8Dir));
    closedir(d);
}

int32_t OAMakeDir(const char* ps8Path) {
    struct stat st {};
    if (stat(ps8Path, &st) == 0) return 0;
    // Creates the last path component only, so the parent must already exist; access is limited to
    // the owner.
    if (mkdir(ps8Path, 0700) != 0) {
        OA_ERR("mkdir [%s] fail!\n", ps8Path);
        return -1;
    }
    return 0;
}

bool OAGetSingleSpecDoc(const char* ps8Dir, const char* ps8Kind, char* ps8Out, int32_t l32OutLen) {
    const std::string sBase = WithSlash(ps8Dir);
    DirCloser tDir{opendir(sBase.c_str())};
    if (!tDir.d) {
        // Logged under the shared helpers' module, as the start-play pass's other texts expect.
        AVPrintf(4, "oa_synop_common", __LINE__, __func__, "Wrong File path[%s]\n", sBase.c_str());
        return false;
    }
    while (dirent* e = readdir(tDir.d)) {
        const std::string sPath = sBase + e->d_name;
        // The name is tested first, which spares a stat call for entries with another extension.
        // Entries come in directory order, which is not sorted, so which of several matches wins
        // is not fixed.
        if (!ExtensionIs(e->d_name, ps8Kind) || KindOf(sPath) != Kind::File) continue;
        // The terminator needs a byte too: a 10-byte buffer takes at most 9 characters. Longer
        // paths are passed over and the search continues; ps8Out stays untouched if nothing fits.
        if (static_cast<int32_t>(sPath.size()) >= l32OutLen) continue;
        memcpy(ps8Out, sPath.c_str(), sPath.size() + 1);
        return true;
    }
    return false;
}

int32_t OAGetSubDirList(const char* ps8Dir, TOAList* ptList, int32_t l32Max) {
    return ListInto(ps8Dir, Kind::Dir, nullptr, ptList, l32Max, kSubDirListing);
}

int32_t OAGetDirSpecDocList(const char* ps8Dir, const char* ps8Ext, TOAList* ptList, int32_t l32Max) {
    return ListInto(ps8Dir, Kind::File, ps8Ext, ptList, l32Max, kFileListing);
}

}  // namespace condenser

namespace condenser {

namespace {

// No separator is added, so ps8TmpDir must end with "/": "work/" and 3 give "work/3_dirinfo.divm".
std::string DirInfoPath(const char* ps8TmpDir, int32_t l32DirNo) {
    return std::string(ps8TmpDir) + std::to_string(l32DirNo) + "_dirinfo.divm";
}

}  // namespace

void OAWriteDirInfo(const TOADirInfo* ptInfo, const char* ps8TmpDir) {
    const std::string sPath = DirInfoPath(ps8TmpDir, ptInfo->l32DirNo);
    struct stat st {};
    // The first record written for a directory number stays; later calls leave it as it is.
    if (stat(sPath.c_str(), &st) == 0) return;
    // Written under a temporary name and moved into place when complete.
    const std::string sTmp = sPath + ".tmp";
    FILE* f = fopen(sTmp.c_str(), "wb");
    if (!f) return;
    const bool bOk = fwrite(ptInfo, 1, sizeof *ptInfo, f) == sizeof *ptInfo;
    // Buffered data may reach the disk only at fclose, so its result counts as much as that of
    // fwrite.
    const bool bClosed = fclose(f) == 0;
    if (!bOk || !bClosed || rename(sTmp.c_str(), sPath.c_str()) != 0) {
        OA_ERR("Write Dir[%d] Info Error\n", ptInfo->l32DirNo);
        remove(sTmp.c_str());
    }
}

int32_t OAReadDirInfo(TOADirInfo* ptInfo, const char* ps8TmpDir) {
    FILE* f = fopen(DirInfoPath(ps8TmpDir, ptInfo->l32DirNo).c_str(), "rb");
    if (!f) return 0;
    // Read into a local first, so a short file leaves the caller's record unchanged.
    TOADirInfo tRead{};
    const bool bOk = fread(&tRead, 1, sizeof tRead, f) == sizeof tRead;
    fclose(f);
    if (!bOk) {
        OA_ERR("Write Dir[%d] Info Error\n", ptInfo->l32DirNo);
        return 0;
    }
    *ptInfo = tRead;
    return 1;
}

int32_t OAAddVideoIdxTime(TOAList* ptTimeList, int64_t s64Time) {
    if (OAListCheck(ptTimeList) != OA_LIST_VALID) return -1;
    // From the tail towards the head: times mostly arrive in order.
    TOAMemNode* ptNode = ptTimeList->ptTail;
    while (ptNode && static_cast<TOAVideoIdxTime*>(ptNode->pvData)->s64Time > s64Time) ptNode = ptNode->ptPrev;
    // A time already present gains one rectangle instead of a second node, which keeps the times
    // unique.
    if (ptNode && static_cast<TOAVideoIdxTime*>(ptNode->pvData)->s64Time == s64Time) {
        static_cast<TOAVideoIdxTime*>(ptNode->pvData)->l32RectNum++;
        return 1;
    }
    const TOAVideoIdxTime tNew{s64Time, 1};
    // Reached when the list is empty or every stored time is larger, so the new time becomes the
    // head.
    if (!ptNode) {
        auto* p = static_cast<TOAVideoIdxTime*>(OAListPushFront(ptTimeList, sizeof tNew));
        if (!p) return -1;
        *p = tNew;
        return 1;
    }
    if (!ptNode->ptNext) return OAListPushBackCopy(ptTimeList, &tNew, sizeof tNew) == 1 ? 1 : -1;
    // After the last smaller time: before its successor.
    int32_t l32Pos = 0;
    // Turns the node into a position by counting up to its successor. Adding 30 to 10, 20, 40
    // stops at 20 and counts 10 and 20, giving position 2, where 40 stands now.
    for (TOAMemNode* p = ptTimeList->ptHead; p != ptNode->ptNext; p = p->ptNext) ++l32Pos;
    return OAListInsertCopy(ptTimeList, &tNew, sizeof tNew, l32Pos) == 1 ? 1 : -1;
}

bool OAWriteVideoIdxFile(const char* ps8VideoIdxDir, int32_t l32DirNo, TOAList* ptTimeList) {
    // Nothing to write counts as handled, and no file is created.
    if (OAListGetLength(ptTimeList) <= 0) return true;
    const std::string sPath = std::string(ps8VideoIdxDir) + "/" + std::to_string(l32DirNo) + "index.txt";
    FILE* f = fopen(sPath.c_str(), "w+");
    // The list is kept here, so the collected times are not lost when the file cannot be opened.
    if (!f) return false;
    for (TOAVideoIdxTime* t = OAListFirst<TOAVideoIdxTime>(ptTimeList); t; t = OAListNext(t))
        fprintf(f, "time[%lld] RectNum[%d]\n", static_cast<long long>(t->s64Time), t->l32RectNum);
    fclose(f);
    OAListClear(ptTimeList);
    return true;
}

}  // namespace condenser
