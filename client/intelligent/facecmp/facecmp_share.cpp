// Putting a local picture into a library through the NVR's shared folder: the picture is
// copied to "\\nvr\share...fealibimage\date\library\" and the copy is enrolled. The file
// layer maps the network path to the share's local folder and refuses paths that leave it.
#include <arpa/inet.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "client/intelligent/facecmp/facecmp_client.h"
#include "client/intelligent/facecmp/facecmp_log.h"
#include "compat/win32/win32.h"

namespace {

// The caller keeps ownership of dest and closes it. The source is read whole before the first byte
// is written, so an unreadable source writes nothing.
bool CopyFileContent(const char* src, HANDLE dest) {
    HANDLE in = CreateFileA(src, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) return false;
    const DWORD size = GetFileSize(in, nullptr);
    std::vector<char> data(size == INVALID_FILE_SIZE ? 0 : size);
    DWORD n = 0;
    const bool read = size != INVALID_FILE_SIZE && ReadFile(in, data.data(), size, &n, nullptr) && n == size;
    CloseHandle(in);
    if (!read) return false;
    DWORD written = 0;
    return SetFilePointer(dest, 0, nullptr, FILE_BEGIN) == 0 &&
           WriteFile(dest, data.data(), DWORD(data.size()), &written, nullptr) && written == data.size();
}

// The file name in the folder for the copy: `file`, or, when another picture of the day
// already has it, the first free "stem_1.ext", "stem_2.ext"...
std::string FreeCopyName(const std::string& folder, const std::string& file) {
    // Only the last dot splits the name: "a.b.jpg" gives "a.b" and ".jpg", and the next name tried
    // is "a.b_1.jpg". Without a dot the number goes at the end.
    const size_t dot = file.rfind('.');
    const std::string stem = dot == std::string::npos ? file : file.substr(0, dot),
                      ext = dot == std::string::npos ? std::string() : file.substr(dot);
    std::string name = file;
    for (unsigned n = 1; GetFileAttributesA((folder + name).c_str()) != INVALID_FILE_ATTRIBUTES && n < 100000; ++n)
        name = stem + "_" + std::to_string(n) + ext;
    return name;
}

}  // namespace

void CreateMultiPath(const char* folder) {
    if (!folder || !*folder) return;
    if (GetFileAttributesA(folder) != INVALID_FILE_ATTRIBUTES) {
        NvrFacematchLog("pPath is exists \n");
        return;
    }
    const std::string path = folder;
    // A network path's host and share are not folders to create: start after them.
    size_t pos = 0;
    // For "\\host\share\a\b" this stops at the separator after "share", so the first folder made
    // is "\\host\share\a". Without a separator after the share nothing is created.
    if (path.rfind("\\\\", 0) == 0) {
        pos = path.find_first_of("\\/", 2);
        if (pos != std::string::npos) pos = path.find_first_of("\\/", pos + 1);
    }
    // Each round takes the path up to the next separator, parents before children. When no
    // separator is left, pos is npos and substr gives the whole path, so the last folder is
    // covered too.
    while (pos != std::string::npos && pos < path.size()) {
        pos = path.find_first_of("\\/", pos + 1);
        const std::string part = path.substr(0, pos);
        if (!part.empty() && GetFileAttributesA(part.c_str()) == INVALID_FILE_ATTRIBUTES)
            CreateDirectoryA(part.c_str(), nullptr);
    }
}

// The two paths must name different files: CREATE_ALWAYS empties dest before src is read.
bool SavePicFromAToB(const char* dest, const char* src) {
    if (!dest || !src || !*dest || !*src) {
        NvrFacematchLog("%s,%d,input error \n", __func__, __LINE__);
        return false;
    }
    HANDLE out =
        CreateFileA(dest, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        NvrFacematchLog("%s,%d,open error \n", __func__, __LINE__);
        return false;
    }
    const bool ok = CopyFileContent(src, out);
    CloseHandle(out);
    if (!ok) {
        NvrFacematchLog("%s,%d,save pic error mageFullName:%s \n", __func__, __LINE__, src);
        // The handle is closed by now, and the empty or partial copy is removed so that it does
        // not occupy the name.
        DeleteFileA(dest);
        return false;
    }
    return true;
}

// Copies first and enrols the copy, so the path stored in the library is the one on the share and
// not the local one.
bool NvrFacematchSaveImageToSambaAndPutInLib(TFaceLibPutParam param, uint32_t libId, uint32_t* code) {
    // The length is bounded by the field, so a text that fills it without a terminator is read
    // correctly.
    const std::string source(param.info.szFeaName, strnlen(param.info.szFeaName, sizeof param.info.szFeaName));
    const size_t cut = source.find_last_of("\\/");
    // A name without any separator leaves this empty and is refused below: the source has to come
    // with its folder.
    const std::string file = cut == std::string::npos ? std::string() : source.substr(cut + 1);
    if (file.empty() || file == "." || file == "..") {
        NvrFacematchLog("###### p ERROR:%s \n", source.c_str());
        return false;
    }
    const std::string address(param.nvrAddress, strnlen(param.nvrAddress, sizeof param.nvrAddress));
    in_addr ip{};
    if (inet_pton(AF_INET, address.c_str(), &ip) != 1) {  // a dotted IPv4 text, nothing else
        if (code) *code = FC_ERR_ARGUMENT;
        return false;
    }
    TFeaLibFullName names{};
    if (!FeaLibNamesForOperation(libId, &names, code)) return false;
    const time_t now = time(nullptr);
    struct tm t {};
    localtime_r(&now, &t);
    char date[32];
    // Month and day are not padded: the fifth day of the third month ends in "35".
    snprintf(date, sizeof date, "%d%d%d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    const std::string share(param.sambaPath, strnlen(param.sambaPath, sizeof param.sambaPath));
    // Nothing is put between the share text and "fealibimage", so param.sambaPath has to bring its
    // own separator if one is wanted.
    const std::string folder = "\\\\" + address + "\\" + share + "fealibimage\\" + date + "\\" + names.szName + "\\";
    CreateMultiPath(folder.c_str());
    NvrFacematchLog("###### CreateMultiPath success:%s \n", folder.c_str());
    const std::string copy = folder + FreeCopyName(folder, file);
    // A name that does not fit the field with its terminator is refused before copying, since a
    // cut path would make the enrolment open another name.
    if (copy.size() >= sizeof param.info.szFeaName || !SavePicFromAToB(copy.c_str(), source.c_str())) {
        NvrFacematchLog("SavePicFromAToB failed:%s \n", copy.c_str());
        return false;
    }
    snprintf(param.info.szFeaName, sizeof param.info.szFeaName, "%s", copy.c_str());
    if (!NvrFacematchPutImageInfoInLib(param.info, libId, code)) {
        NvrFacematchLog("NvrFacematchPutImageInfoInLib failed \n");
        return false;
    }
    NvrFacematchLog("success \n");
    return true;
}
