#include "sdk/source/picture_files.h"

#include <cstring>

#include "compat/win32/win32_file.h"
#include "compat/win32/win32_types.h"

namespace recsdk {
namespace {

constexpr size_t kMaxPath = 259;

bool IsDots(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

std::string WithSeparator(const char* folder) {
    std::string dir(folder, strnlen(folder, kMaxPath));
    if (dir.empty() || (dir.back() != '\\' && dir.back() != '/')) dir += '\\';
    return dir;
}

// Visits the entries of `dir` (ending in a separator) matching `pattern`; false when the
// folder cannot be listed.
template <class F>
bool Walk(const std::string& dir, const char* pattern, F&& visit) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((dir + pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    do {
        if (IsDots(data.cFileName)) continue;
        visit(dir + data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return true;
}

}  // namespace

int DeletePictureTree(const char* folder) {
    if (!folder) return 0;
    const bool listed = Walk(WithSeparator(folder), "*.*", [](const std::string& path, bool isDir) {
        if (isDir)
            DeletePictureTree(path.c_str());
        else
            DeleteFileA(path.c_str());
    });
    if (!listed) return 0;
    RemoveDirectoryA(folder);
    return 1;
}

int ListPictureFiles(const char* folder, std::vector<std::string>* files) {
    if (!folder || !files) return 0;
    return Walk(WithSeparator(folder), "*",
                [files](const std::string& path, bool isDir) {
                    if (isDir)
                        ListPictureFiles(path.c_str(), files);
                    else
                        files->push_back(path);
                })
               ? 1
               : 0;
}

bool StaysInside(const std::string& rel) {
    if (!rel.empty() && (rel[0] == '\\' || rel[0] == '/')) return false;
    if (rel.size() > 1 && rel[1] == ':') return false;  // a drive letter
    int depth = 0;
    size_t start = 0;
    while (start <= rel.size()) {
        size_t end = rel.find_first_of("\\/", start);
        if (end == std::string::npos) end = rel.size();
        const std::string part = rel.substr(start, end - start);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            depth++;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace recsdk
