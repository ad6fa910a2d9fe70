// The resource store of one module: the index of a resource folder or zip archive, and the
// bytes of its resources once loaded.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compat/win32/win32_types.h"

namespace corvane::win32::detail {

class ResourceStore;

struct ResourceEntry {
    const ResourceStore* owner = nullptr;
    std::string fileName;           // the file or entry name below the type folder
    std::string upperStem;          // the name before the first dot, upper-cased
    std::string location;           // the file's path, or the archive entry's name
    uint64_t size = 0;              // as the folder or archive gives it
    std::unique_ptr<BYTE[]> bytes;  // size + 1 bytes once loaded, the last one zero
};

class ResourceStore {
public:
    // Reads the index of a folder or an archive; false (and nothing indexed) when the path
    // is neither a folder nor an archive that reads through.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_open; }
    const std::string& Path() const { return m_path; }
    // Null when the type (upper-cased) has no entry.
    const std::vector<std::unique_ptr<ResourceEntry>>* EntriesOf(const std::string& upperType) const;
    // Reads an entry's bytes once; false when they cannot be read.
    bool Load(ResourceEntry* entry) const;

    // Entries larger than this are refused.
    static constexpr uint64_t kMaxResource = 256ull << 20;

private:
    bool OpenFolder(const std::string& path);
    bool OpenZip(const std::string& path);
    void Add(const std::string& type, const std::string& fileName, const std::string& location, uint64_t size);
    void Sort();

    bool m_open = false;
    bool m_zip = false;
    std::string m_path;
    std::map<std::string, std::vector<std::unique_ptr<ResourceEntry>>> m_types;
};

std::string UpperAscii(std::string s);

// Called after FreeLibrary: a module that is no longer loaded loses its store and the
// bytes loaded from it.
void ForgetModuleResources(HMODULE module);

}  // namespace corvane::win32::detail
