// Working-directory helpers over the file system.
#include "oa_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "oa_records.h"
#define OA_LOG_MODULE "oa_manage_file"
#include "oa_log.h"

namespace condenser {
namespace {

struct DirCloser {
  DIR* d;
  ~DirCloser() {
    if (d) closedir(d);
  }
};

std::string WithSlash(const char* ps8Dir) {
  std::string s(ps8Dir);
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

bool ExtensionIs(const char* ps8Name, const char* ps8Ext) {
  const char* p = strrchr(ps8Name, '.');
  return p && strcmp(p + 1, ps8Ext) == 0;
}

enum class Kind { Dir, File, Other };

Kind KindOf(const std::string& sPath) {
  struct stat st {};
  if (stat(sPath.c_str(), &st) != 0) return Kind::Other;
  if (S_ISDIR(st.st_mode)) return Kind::Dir;
  return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
}

// Lists ps8Dir's entries of one kind (and extension for files) into the list.
int32_t ListInto(const char* ps8Dir, Kind eKind, const char* ps8Ext, TOAList* ptList, int32_t l32Max,
                 const char* ps8PushText, const char* ps8ClearText, const char* ps8MaxText, int32_t l32NoneCode) {
  if (OAListClear(ptList) != 1) {
    OA_ERR(ps8ClearText, static_cast<void*>(ptList));
    return OA_E_LIST_CLEAR;
  }
  const std::string sBase = WithSlash(ps8Dir);
  DirCloser tDir{opendir(ps8Dir)};
  if (!tDir.d) {
    OA_WARN("Wrong File path[%s]\n", ps8Dir);
    return OA_E_LIST_DIR;
  }
  int32_t n = 0;
  while (dirent* e = readdir(tDir.d)) {
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    const std::string sPath = sBase + e->d_name;
    if (KindOf(sPath) != eKind || (ps8Ext && !ExtensionIs(e->d_name, ps8Ext))) continue;
    if (l32Max > 0 && n >= l32Max) {
      OA_WARN(ps8MaxText, l32Max);
      return 0;
    }
    char as8Entry[OA_PATH_ENTRY_LEN] = {};
    if (sPath.size() >= sizeof as8Entry) continue;  // a name that does not fit is not taken
    memcpy(as8Entry, sPath.c_str(), sPath.size());
    if (OAListPushBackCopy(ptList, as8Entry, sizeof as8Entry) != 1) {
      OA_ERR(ps8PushText, static_cast<void*>(ptList));
      return OA_E_LIST_PUSH_COPY;
    }
    ++n;
  }
  return n == 0 ? l32NoneCode : 0;
}

}  // namespace

int32_t OAMakeDir(const char* ps8Path) {
  struct stat st {};
  if (stat(ps8Path, &st) == 0) return 0;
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
    OA_WARN("Wrong File path[%s]\n", sBase.c_str());
    return false;
  }
  while (dirent* e = readdir(tDir.d)) {
    const std::string sPath = sBase + e->d_name;
    if (!ExtensionIs(e->d_name, ps8Kind) || KindOf(sPath) != Kind::File) continue;
    if (static_cast<int32_t>(sPath.size()) >= l32OutLen) continue;
    memcpy(ps8Out, sPath.c_str(), sPath.size() + 1);
    return true;
  }
  return false;
}

int32_t OAGetSubDirList(const char* ps8Dir, TOAList* ptList, int32_t l32Max) {
  return ListInto(ps8Dir, Kind::Dir, nullptr, ptList, l32Max, "ptSubDirList[0x%p] push_back error\n",
                  "Clear ptSubDirList[%p] error\n", "Actual Dir Num exceed default Dir num[%d]\n", OA_E_NO_SUBDIR);
}

int32_t OAGetDirSpecDocList(const char* ps8Dir, const char* ps8Ext, TOAList* ptList, int32_t l32Max) {
  return ListInto(ps8Dir, Kind::File, ps8Ext, ptList, l32Max, "ptDataFileList[0x%p] push_back error\n",
                  "Clear ptDataFileList[0x%p] error\n", "Actual File Num exceed default file num[%d]\n",
                  OA_E_NO_FILE_KIND);
}

}  // namespace condenser
