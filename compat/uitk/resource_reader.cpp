/*
 * Fetches resource bytes by name, from a zip archive when the paint manager names one and
 * otherwise from a plain file. UiReadResourceFile makes that choice; a failed read returns false
 * with a message in *error and leaves *out empty. With caching on, one open archive is shared
 * between calls, and its handle carries the current entry, so two reads must not overlap.
 * Resources built into the program take a separate route, which hands back a pointer instead of
 * filling a buffer.
 */
#include "compat/uitk/resource_reader.h"

#include <minizip/unzip.h>

#include <cstdio>
#include <memory>

#include "compat/uitk/paint_manager.h"

namespace {

// The archive kept open when caching was asked for.
struct CachedZip {
    std::string path;
    unzFile file = nullptr;
    ~CachedZip() { Close(); }
    void Close() {
        if (file) unzClose(file);
        file = nullptr;
        path.clear();
    }
};
CachedZip& Cached() {
    static CachedZip zip;
    return zip;
}

bool ReadZipEntry(const std::string& zipPath, const std::string& name, std::vector<BYTE>* out, std::string* error) {
    bool cached = CPaintManagerUI::IsCachedResourceZip();
    unzFile zip = nullptr;
    // Reuse needs the same path text, so naming another archive replaces the cached one.
    if (cached && Cached().file && Cached().path == zipPath) {
        zip = Cached().file;
    } else {
        zip = unzOpen64(zipPath.c_str());
        if (!zip) {
            *error = "Error opening zip file";
            return false;
        }
        // The earlier archive is closed only once the new one has opened, so a failed open leaves
        // the cache as it was.
        if (cached) {
            Cached().Close();
            Cached().file = zip;
            Cached().path = zipPath;
        }
    }
    // Every exit after the open must run this; a cached handle stays with CachedZip.
    auto closeUnlessCached = [&] {
        if (!cached) unzClose(zip);
    };
    std::string entry = UiNativePath(name);
    // Entry names compare without regard to case, as on the file systems the skins come from.
    if (unzLocateFile(zip, entry.c_str(), 2) != UNZ_OK) {
        closeUnlessCached();
        *error = "Could not find ziped file";
        return false;
    }
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        closeUnlessCached();
        *error = "Could not unzip file";
        return false;
    }
    if (info.uncompressed_size == 0) {
        closeUnlessCached();
        *error = "File is empty";
        return false;
    }
    // The size is checked before the resize, so the archive's own figure cannot ask for an
    // unlimited buffer.
    if (info.uncompressed_size > kUiMaxResourceFile) {
        closeUnlessCached();
        *error = "File too large";
        return false;
    }
    out->resize(size_t(info.uncompressed_size));
    bool ok = unzOpenCurrentFile(zip) == UNZ_OK;
    if (ok) {
        size_t got = 0;
        while (got < out->size()) {
            // One call may return fewer bytes than asked for, hence the loop; 0 means the data
            // ended early and a negative value is an error.
            int r = unzReadCurrentFile(zip, out->data() + got, unsigned(out->size() - got));
            if (r <= 0) break;
            got += size_t(r);
        }
        ok = got == out->size();
        // The checksum result comes only from closing the entry, after all its bytes were read.
        if (unzCloseCurrentFile(zip) == UNZ_CRCERROR) ok = false;
    }
    closeUnlessCached();
    if (!ok) {
        out->clear();
        *error = "Could not unzip file";
    }
    return ok;
}

bool ReadPlainFile(const std::string& path, std::vector<BYTE>* out, std::string* error) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(fopen(path.c_str(), "rb"), fclose);
    if (!f) {
        *error = "Error opening file";
        return false;
    }
    if (fseek(f.get(), 0, SEEK_END) != 0) {
        *error = "Could not read file";
        return false;
    }
    long size = ftell(f.get());
    fseek(f.get(), 0, SEEK_SET);
    // ftell gives -1 on failure, so this test also keeps a negative size from the cast below.
    if (size <= 0) {
        *error = size == 0 ? "File is empty" : "Could not read file";
        return false;
    }
    if (size_t(size) > kUiMaxResourceFile) {
        *error = "File too large";
        return false;
    }
    out->resize(size_t(size));
    if (fread(out->data(), 1, out->size(), f.get()) != out->size()) {
        out->clear();
        *error = "Could not read file";
        return false;
    }
    return true;
}

}  // namespace

std::string UiNativePath(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

void UiCloseResourceZip() { Cached().Close(); }

// On success *data points into the loaded module, so the caller must not free it. A null type
// counts as not found.
bool UiFindProgramResource(LPCSTR name, LPCSTR type, const BYTE** data, DWORD* size, std::string* error) {
    *data = nullptr;
    *size = 0;
    HMODULE module = CPaintManagerUI::GetResourceDll();
    HRSRC res = type ? FindResourceA(module, name, type) : nullptr;
    if (!res) {
        *error = "Could not find resource";
        return false;
    }
    HGLOBAL loaded = LoadResource(module, res);
    if (!loaded) {
        *error = "Could not load resource";
        return false;
    }
    *data = static_cast<const BYTE*>(LockResource(loaded));
    *size = SizeofResource(module, res);
    return true;
}

bool UiIsResourceNumberText(const char* text, WORD* id) {
    if (!text || !*text) return false;
    unsigned long v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + unsigned(*p - '0');
        // Testing after each digit keeps v from overflowing: "65535" passes, "65536" stops here.
        // "007" gives 7, while "0" is refused below.
        if (v > 0xFFFF) return false;
    }
    if (v == 0) return false;
    *id = WORD(v);
    return true;
}

bool UiReadResourceFile(const std::string& name, std::vector<BYTE>* out, std::string* error) {
    out->clear();
    std::string folder = UiNativePath(CPaintManagerUI::GetResourcePath().Str());
    std::string zip = CPaintManagerUI::GetResourceZip().Str();
    if (!zip.empty()) return ReadZipEntry(folder + UiNativePath(zip), name, out, error);
    std::string path = UiNativePath(name);
    // A name such as "img\a.png" under "/skin/" becomes "/skin/img/a.png"; no separator is added,
    // so the folder must end in one.
    if (path.empty() || path[0] != '/') path = folder + path;
    return ReadPlainFile(path, out, error);
}
