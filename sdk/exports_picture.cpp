// Exports of the local picture files and the picture folder on the NVR's share.
#include <cstring>
#include <string>
#include <vector>

#include "compat/win32/win32_file.h"
#include "compat/win32/win32_system.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"
#include "sdk/source/picture_files.h"

using namespace recsdk;

namespace {

constexpr size_t kPathBuf = 260;
constexpr size_t kNameLen = 267;

// The file name of a path: what follows its last separator.
const char* FileName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; p++)
        if (*p == '\\' || *p == '/') name = p + 1;
    return name;
}

}  // namespace

RECSDK_API int NET_NVR_CreatePictureDir(int nvrId, char* folder) {
    char path[kPathBuf] = {};
    uint32_t room = kPathBuf;
    int rc = SubmitNvrCall(nvrId, {.nType = 94, .pParam = ReqWord(path), .nParamLen = ReqWord(&room)}, NeedArgs(folder),
                           kSlotRoute);
    if (rc != 0) return rc;
    const size_t used = strnlen(path, kPathBuf - 1);
    std::strncat(path, folder, kPathBuf - 1 - used);
    if (!CreateDirectoryA(path, nullptr)) return static_cast<int>(GetLastError());
    std::memcpy(folder, path, kPathBuf);  // at most 259 characters and the zero
    return 0;
}

RECSDK_API int NET_NVR_DeletePicture(const char* path) {
    if (!path) return ERROR_INVALID_PARAMETER;
    const DWORD attr = GetFileAttributesA(path);
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY)) {
        if (!DeletePictureTree(path)) return static_cast<int>(GetLastError());
        return 0;
    }
    return DeleteFileA(path) ? 0 : static_cast<int>(GetLastError());
}

// Copies the file into the folder under its own name, replacing a file of that name.
RECSDK_API int NET_NVR_DownloadPicture(const char* source, const char* folder) {
    if (!source || !folder) return ERROR_INVALID_PARAMETER;
    std::string to(folder);
    if (to.empty() || (to.back() != '\\' && to.back() != '/')) to += '\\';
    to += FileName(source);
    return CopyFileA(source, to.c_str(), FALSE) ? 0 : static_cast<int>(GetLastError());
}

RECSDK_API int NET_NVR_UploadPicture(const char* source, const char* folder) {
    return NET_NVR_DownloadPicture(source, folder);
}

RECSDK_API int NET_NVR_QueryPictureByDir(const char* folder, char* names, int32_t* count) {
    if (!folder || !names || !count) return SDK_ERR_INVALID_PARAM;
    std::vector<std::string> files;
    ListPictureFiles(folder, &files);
    if (*count < static_cast<int32_t>(files.size())) return SDK_ERR_INVALID_PARAM;
    for (size_t i = 0; i < files.size(); i++) {
        char* out = names + i * kNameLen;
        const size_t n = std::min(files[i].size(), kNameLen - 1);
        std::memcpy(out, files[i].data(), n);
        out[n] = 0;
    }
    *count = static_cast<int32_t>(files.size());
    return 0;
}
