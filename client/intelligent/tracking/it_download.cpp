#include "client/intelligent/tracking/it_download.h"

#include <cstdio>

#include "client/intelligent/tracking/it_image_select.h"
#include "compat/win32/win32.h"

TITDownloadJob g_ITDownloadAll;
TITDownloadJob g_ITDownloadSel;

std::string ITJobFolder(const std::string& base, const std::tm& t, bool selected, uint64_t msSinceStart) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%04d%02d%02d%02d%02d%02d", selected ? "s" : "", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    std::string folder = base;
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    folder += name;
    if (selected) folder += "_" + std::to_string(msSinceStart);
    return folder + "/";
}

bool ITCopyFileToFolder(const std::string& path, const std::string& folder) {
    const size_t cut = path.rfind('\\');
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    // The name comes from the NVR: it stays a plain file name inside the job's folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return false;
    std::vector<uint8_t> data;
    if (ITReadFile(path, &data) == 0) return false;
    HANDLE out =
        CreateFileA((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = data.empty() || (WriteFile(out, data.data(), DWORD(data.size()), &written, nullptr) &&
                                     written == DWORD(data.size()));
    CloseHandle(out);
    return ok;
}

void ITCopyFilesToFolder(const std::vector<std::string>& files, const std::string& folder,
                         const std::atomic<uint8_t>& cancel, const std::atomic<bool>* quit, int* copied, int* failed) {
    *copied = *failed = 0;
    for (const std::string& f : files) {
        if (cancel.load() || (quit && quit->load())) return;
        ++*(ITCopyFileToFolder(f, folder) ? copied : failed);
    }
}
