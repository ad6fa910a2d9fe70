// The index of a module's resource folder or archive, and reading one resource from it.
#include "compat/win32/resource_store.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace corvane::win32::detail {

namespace fs = std::filesystem;

// Only the bytes a to z change, whatever the locale, so UTF-8 sequences pass through intact. Index
// keys and stems are folded here, and a lookup has to fold its key the same way to match.
std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// Reopening destroys the previous entries, so ResourceEntry pointers taken earlier dangle
// afterwards. The error_code overloads turn a missing or unreadable path into false instead of an
// exception.
bool ResourceStore::Open(const std::string& path) {
    m_types.clear();
    m_path = path;
    std::error_code ec;
    if (fs::is_directory(path, ec))
        m_open = OpenFolder(path);
    else if (fs::is_regular_file(path, ec))
        m_open = OpenZip(path);
    else
        m_open = false;
    // A walk that failed halfway may already have added entries; they are dropped so that a closed
    // store has an empty index.
    if (!m_open) m_types.clear();
    Sort();
    return m_open;
}

void ResourceStore::Add(const std::string& type, const std::string& fileName, const std::string& location,
                        uint64_t size) {
    if (type.empty() || fileName.empty()) return;
    auto e = std::make_unique<ResourceEntry>();
    // The entry points back at this store, so the store must stay at the same address while its
    // entries are in use.
    e->owner = this;
    e->fileName = fileName;
    // Cuts at the first dot, not the last: "logo.big.bmp" gives "LOGO", and a name without a dot
    // is kept whole.
    e->upperStem = UpperAscii(fileName.substr(0, fileName.find('.')));
    e->location = location;
    e->size = size;
    if (e->upperStem.empty()) return;  // ".hidden" files name nothing
    // Type names differing only in ASCII case share one list, and entries with equal stems are all
    // kept.
    m_types[UpperAscii(type)].push_back(std::move(e));
}

// Directory iteration has no guaranteed order, so sorting makes the order repeatable. The
// comparison is by byte value: "B.bmp" comes before "a.bmp". Only the owning pointers move; the
// entries keep their addresses.
void ResourceStore::Sort() {
    for (auto& [type, list] : m_types)
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->fileName < b->fileName; });
}

bool ResourceStore::OpenFolder(const std::string& path) {
    m_zip = false;
    std::error_code ec;
    for (fs::directory_iterator types(path, ec), end; !ec && types != end; types.increment(ec)) {
        if (!types->is_directory(ec)) continue;
        std::string type = types->path().filename().string();
        // Errors inside one type folder stay in their own code: they end or skip that part of the
        // walk, while only an error in the outer walk makes the open fail.
        std::error_code ec2;
        for (fs::directory_iterator files(types->path(), ec2); !ec2 && files != end; files.increment(ec2)) {
            if (!files->is_regular_file(ec2)) continue;
            uint64_t size = files->file_size(ec2);
            if (ec2) {
                ec2.clear();
                continue;
            }
            Add(type, files->path().filename().string(), files->path().string(), size);
        }
    }
    return !ec;
}

bool ResourceStore::OpenZip(const std::string& path) {
    m_zip = true;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return false;
    bool ok = true;
    int r = unzGoToFirstFile(zip);
    while (r == UNZ_OK) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            ok = false;
            break;
        }
        // The name is kept as stored for the later lookup in the archive; only the copy used for
        // splitting has its backslashes turned, so "BITMAP\logo.bmp" is indexed under BITMAP but
        // located by its original spelling.
        std::string raw(name, strnlen(name, sizeof name));
        std::string entry = raw;
        std::replace(entry.begin(), entry.end(), '\\', '/');
        size_t slash = entry.find('/');
        // Exactly "TYPE/NAME"; folders and deeper entries are not resources.
        if (slash != std::string::npos && slash > 0 && entry.find('/', slash + 1) == std::string::npos &&
            slash + 1 < entry.size())
            Add(entry.substr(0, slash), entry.substr(slash + 1), raw, info.uncompressed_size);
        r = unzGoToNextFile(zip);
    }
    // Reaching the end of the list is the normal way out; another code means the directory did not
    // read through.
    if (r != UNZ_OK && r != UNZ_END_OF_LIST_OF_FILE) ok = false;
    unzClose(zip);
    return ok;
}

// The match is exact, so the caller passes an upper-cased type. The returned list belongs to the
// store and lasts until the next Open.
const std::vector<std::unique_ptr<ResourceEntry>>* ResourceStore::EntriesOf(const std::string& upperType) const {
    auto it = m_types.find(upperType);
    return it == m_types.end() || it->second.empty() ? nullptr : &it->second;
}

namespace {

bool ReadPlain(const std::string& path, BYTE* out, uint64_t size) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = fread(out, 1, size_t(size), f) == size_t(size);
    // A file that grew since it was indexed would be cut silently: refuse it.
    ok = ok && fgetc(f) == EOF;
    fclose(f);
    return ok;
}

bool ReadZipEntry(const std::string& zipPath, const std::string& entry, BYTE* out, uint64_t size) {
    unzFile zip = unzOpen64(zipPath.c_str());
    if (!zip) return false;
    bool ok = unzLocateFile(zip, entry.c_str(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK;
    if (ok) {
        uint64_t got = 0;
        while (got < size) {
            // Reads at most 1 MiB at a time, so a 2.5 MiB entry takes at least three calls; a
            // short read just continues from got.
            unsigned chunk = unsigned(std::min<uint64_t>(size - got, 1u << 20));
            int n = unzReadCurrentFile(zip, out + got, chunk);
            if (n <= 0) break;
            got += uint64_t(n);
        }
        BYTE extra = 0;
        // The whole entry, no more than the archive promised, and its checksum right.
        ok = got == size && unzReadCurrentFile(zip, &extra, 1) == 0;
        // minizip reports a checksum mismatch on closing, once the entry has been read to its end.
        if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
    }
    unzClose(zip);
    return ok;
}

}  // namespace

bool ResourceStore::Load(ResourceEntry* e) const {
    if (e->bytes) return true;
    // Checked before allocating: exactly 256 MiB still loads, one byte more does not.
    if (e->size > kMaxResource) return false;
    // The extra byte holds the closing zero and gives an empty resource a non-null buffer, which
    // marks it as loaded.
    auto bytes = std::make_unique<BYTE[]>(size_t(e->size) + 1);
    bool ok =
        m_zip ? ReadZipEntry(m_path, e->location, bytes.get(), e->size) : ReadPlain(e->location, bytes.get(), e->size);
    // The buffer is handed over only after a complete read, so a failed load leaves the entry
    // unloaded and a later call tries again.
    if (!ok) return false;
    bytes[size_t(e->size)] = 0;
    e->bytes = std::move(bytes);
    return true;
}

}  // namespace corvane::win32::detail
