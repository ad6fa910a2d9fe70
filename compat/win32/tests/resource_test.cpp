// Program resources: lookup by type and number or name in a folder and in an archive, the
// errors, damaged archives, stores of loaded libraries, and the lifetime of loaded bytes.
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "compat/win32/win32.h"
#include "testing/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

using TempDir = corvane_test::CTempDir;

// Builds resource trees in a temporary directory, as folders or zip archives, points a module's
// store at them and compares what the Win32 calls return. Most checks go through Lookup, which
// turns bytes or an error code into one string, so successes and failures compare alike. The
// program's store is shared state that a test replaces as it goes and the fixture resets
// afterwards. Parent folders are made here because names such as XML/527.xml carry their own.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void WriteFolder(const fs::path& root, const Files& files) {
    for (auto& [name, bytes] : files) WriteFile(root / name, bytes);
}

// Method 0 stores the bytes uncompressed. After a failure the flag short-circuits the remaining
// opens and writes, while the loop still runs on to close the archive.
bool WriteZip(const fs::path& path, const Files& files, int method = Z_DEFLATED) {
    zipFile zf = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
    if (!zf) return false;
    bool ok = true;
    for (auto& [name, bytes] : files) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                         method ? Z_DEFAULT_COMPRESSION : 0, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zf, bytes.data(), unsigned(bytes.size())) == ZIP_OK;
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
    return ok;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bytes of a resource, or the error code as text.
std::string Lookup(HMODULE module, LPCSTR type, LPCSTR name) {
    // Clears any code left by an earlier call, so the one reported belongs to this lookup.
    SetLastError(0);
    // The API takes the name before the type, the reverse of this helper's order.
    HRSRC r = FindResourceA(module, name, type);
    if (!r) return "error " + std::to_string(GetLastError());
    HGLOBAL h = LoadResource(module, r);
    // Finding and loading fail separately: a damaged entry is found but gives a load error.
    if (!h) return "load error " + std::to_string(GetLastError());
    auto* p = static_cast<const char*>(LockResource(h));
    DWORD n = SizeofResource(module, r);
    // Reads one byte past the reported size, which relies on the loader appending a zero that it
    // does not count.
    EXPECT_EQ(p[n], 0) << "a zero follows the bytes";
    return std::string(p, n);
}

// One set of files feeds both the folder and the archive runs, so the two kinds of store are held
// to the same answers. Names with embedded zeros are built with an explicit length, or the PNG
// bytes would end at the first zero.
const Files kResources = {
    {"XML/527.xml", "<Window><Menu/></Window>"},
    {"XML/340", "<Window>340</Window>"},  // no extension
    {"XML/0341.xml", "leading zeros"},    // the number is read, not the spelling
    {"XML/600.b.xml", "second"},
    {"XML/600.a.xml", "first"},  // first in byte order wins
    {"XML/About.xml", "named"},
    {"png/511.png", std::string("\x89PNG\r\n\x1a\n\0\1", 10)},
    {"TXT/141.txt", "1009 = 1280*720\r\n"},
    {"RCDATA/7.bin", "raw"},
    {"#240/1", "numbered type"},
    {"XML/deeper/9.xml", "not a resource"},
    {"loose.xml", "not a resource"},
};

// Type and name may be small integers carried in a pointer, so they must not be read as text
// without a check.
struct Case {
    LPCSTR type;
    LPCSTR name;
    std::string expected;
};

void CheckTable(HMODULE module) {
    // Two failures are told apart: 1814 when the type exists but has no such entry, 1813 when the
    // type itself is absent. So png with 527 gives 1814, while BMP with 511 gives 1813. RT_RCDATA
    // is a number, yet it must find the folder spelled RCDATA.
    const Case cases[] = {
        {"XML", MAKEINTRESOURCEA(527), "<Window><Menu/></Window>"},
        {"xml", MAKEINTRESOURCEA(527), "<Window><Menu/></Window>"},  // types ignore case
        {"XML", "#527", "<Window><Menu/></Window>"},
        {"XML", MAKEINTRESOURCEA(340), "<Window>340</Window>"},
        {"XML", MAKEINTRESOURCEA(341), "leading zeros"},
        {"XML", MAKEINTRESOURCEA(600), "first"},
        {"XML", "ABOUT", "named"},
        {"XML", "about", "named"},
        {"png", MAKEINTRESOURCEA(511), std::string("\x89PNG\r\n\x1a\n\0\1", 10)},
        {"PNG", MAKEINTRESOURCEA(511), std::string("\x89PNG\r\n\x1a\n\0\1", 10)},
        {"TXT", MAKEINTRESOURCEA(141), "1009 = 1280*720\r\n"},
        {RT_RCDATA, MAKEINTRESOURCEA(7), "raw"},
        {MAKEINTRESOURCEA(240), MAKEINTRESOURCEA(1), "numbered type"},
        {"#240", MAKEINTRESOURCEA(1), "numbered type"},
        {"XML", MAKEINTRESOURCEA(528), "error 1814"},
        {"XML", MAKEINTRESOURCEA(9), "error 1814"},  // entries deeper down are not resources
        {"XML", MAKEINTRESOURCEA(0), "error 1814"},
        {"XML", "#", "error 1814"},
        {"png", MAKEINTRESOURCEA(527), "error 1814"},
        {"BMP", MAKEINTRESOURCEA(511), "error 1813"},
        {RT_ICON, MAKEINTRESOURCEA(107), "error 1813"},
        {nullptr, MAKEINTRESOURCEA(527), "error 1813"},
    };
    for (const Case& c : cases) {
        // Integer pointers are printed as numbers, since reading them as strings would crash. A
        // null type counts as an integer and prints as #0.
        std::string type = IS_INTRESOURCE(c.type) ? "#" + std::to_string(ULONG_PTR(c.type)) : c.type;
        std::string name = IS_INTRESOURCE(c.name) ? std::to_string(ULONG_PTR(c.name)) : c.name;
        EXPECT_EQ(Lookup(module, c.type, c.name), c.expected) << type << " " << name;
    }
}

class ResourceTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, and before temp_ is destroyed, so no test inherits a
    // store from the one before.
    void TearDown() override { corvane::win32::SetModuleResourceStore(nullptr, ""); }
    TempDir temp_;
};

TEST_F(ResourceTest, ProgramResourcesFromAFolderAndFromAnArchive) {
    WriteFolder(temp_.Path() / "res", kResources);
    ASSERT_TRUE(corvane::win32::SetModuleResourceStore(nullptr, (temp_.Path() / "res").string()));
    CheckTable(nullptr);
    CheckTable(GetModuleHandleA(nullptr));  // the program's own handle is the same store

    ASSERT_TRUE(WriteZip(temp_.Path() / "res.zip", kResources));
    // Replaces the folder store; the same call accepts a directory or an archive file.
    ASSERT_TRUE(corvane::win32::SetModuleResourceStore(nullptr, (temp_.Path() / "res.zip").string()));
    CheckTable(nullptr);
    // Entries that were only stored, not compressed, read the same.
    ASSERT_TRUE(WriteZip(temp_.Path() / "stored.zip", kResources, 0));
    ASSERT_TRUE(corvane::win32::SetModuleResourceStore(nullptr, (temp_.Path() / "stored.zip").string()));
    CheckTable(nullptr);
}

TEST_F(ResourceTest, LoadedBytesStayWhileTheStoreChanges) {
    WriteFolder(temp_.Path() / "a", {{"XML/1.xml", "from a"}});
    WriteFolder(temp_.Path() / "b", {{"XML/1.xml", "from b"}});
    corvane::win32::SetModuleResourceStore(nullptr, (temp_.Path() / "a").string());
    HRSRC r = FindResourceA(nullptr, MAKEINTRESOURCEA(1), "XML");
    ASSERT_NE(r, nullptr);
    // This pointer is kept across the changes below and is never released by the test.
    auto* first = static_cast<const char*>(LockResource(LoadResource(nullptr, r)));
    ASSERT_NE(first, nullptr);
    // Loading again gives the same bytes; FreeResource releases nothing.
    EXPECT_EQ(LockResource(LoadResource(nullptr, r)), first);
    // FALSE is the success result of FreeResource, and the bytes are still read further down.
    EXPECT_FALSE(FreeResource(HGLOBAL(first)));
    // Both the file and the store change after loading, so the old pointer can still read "from a"
    // only if the loaded bytes depend on neither.
    WriteFile(temp_.Path() / "a" / "XML" / "1.xml", "changed on disk");
    corvane::win32::SetModuleResourceStore(nullptr, (temp_.Path() / "b").string());
    EXPECT_EQ(Lookup(nullptr, "XML", MAKEINTRESOURCEA(1)), "from b");
    EXPECT_EQ(std::string(first), "from a");
}

TEST_F(ResourceTest, MissingAndDamagedStoresAreRefused) {
    // Its address is a non-null handle that belongs to no module.
    int notAModule = 0;
    EXPECT_EQ(Lookup(HMODULE(&notAModule), "XML", MAKEINTRESOURCEA(1)), "error 1812");
    // The directory exists, so only the handle can be the cause of the refusal.
    EXPECT_FALSE(corvane::win32::SetModuleResourceStore(HMODULE(&notAModule), temp_.Path().string()));

    corvane::win32::SetModuleResourceStore(nullptr, (temp_.Path() / "none").string());
    EXPECT_EQ(Lookup(nullptr, "XML", MAKEINTRESOURCEA(1)), "error 1812");

    // Not an archive at all, and an archive cut short.
    WriteFile(temp_.Path() / "junk.zip", "PK\3\4 this is not an archive");
    corvane::win32::SetModuleResourceStore(nullptr, (temp_.Path() / "junk.zip").string());
    EXPECT_EQ(Lookup(nullptr, "XML", MAKEINTRESOURCEA(1)), "error 1812");
    Files big = {{"XML/1.xml", std::string(4000, 'x')}, {"XML/2.xml", "two"}};
    ASSERT_TRUE(WriteZip(temp_.Path() / "whole.zip", big));
    std::string whole = ReadAll(temp_.Path() / "whole.zip");
    // A zip keeps its directory at the end, so the first half has lost it and no entry can be
    // listed, not even a small one.
    WriteFile(temp_.Path() / "cut.zip", whole.substr(0, whole.size() / 2));
    corvane::win32::SetModuleResourceStore(nullptr, (temp_.Path() / "cut.zip").string());
    EXPECT_EQ(Lookup(nullptr, "XML", MAKEINTRESOURCEA(2)), "error 1812");

    // An entry whose stored bytes were damaged fails its checksum when it is loaded.
    ASSERT_TRUE(WriteZip(temp_.Path() / "stored.zip", {{"XML/1.xml", std::string(64, 'a')}}, 0));
    std::string stored = ReadAll(temp_.Path() / "stored.zip");
    size_t at = stored.find(std::string(64, 'a'));
    ASSERT_NE(at, std::string::npos);
    // Changes one data byte and no length, so the archive still opens and the entry is still
    // found; only its checksum disagrees.
    stored[at + 10] = 'b';
    WriteFile(temp_.Path() / "damaged.zip", stored);
    corvane::win32::SetModuleResourceStore(nullptr, (temp_.Path() / "damaged.zip").string());
    EXPECT_EQ(Lookup(nullptr, "XML", MAKEINTRESOURCEA(1)), "load error 13");

    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}

TEST_F(ResourceTest, ALoadedLibraryHasItsOwnStoreBesideItsFile) {
    fs::path lib = temp_.Path() / "libpeer.so";
    // Copies the library so that a resource folder can be placed beside it under the library's
    // full file name plus .res.
    fs::copy_file(WIN32_RESOURCE_MODULE, lib);
    WriteFolder(temp_.Path() / "libpeer.so.res", {{"XML/1.xml", "library"}});
    // The same type and number exist in both stores, so the text returned shows which one
    // answered.
    WriteFolder(temp_.Path() / "prog", {{"XML/1.xml", "program"}});
    corvane::win32::SetModuleResourceStore(nullptr, (temp_.Path() / "prog").string());

    HMODULE peer = LoadLibraryA(lib.string().c_str());
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(Lookup(peer, "XML", MAKEINTRESOURCEA(1)), "library");
    EXPECT_EQ(Lookup(nullptr, "XML", MAKEINTRESOURCEA(1)), "program");

    // A second reference keeps the module and its bytes; the last one takes them away.
    HMODULE again = LoadLibraryA(lib.string().c_str());
    ASSERT_EQ(again, peer);
    HRSRC r = FindResourceA(peer, MAKEINTRESOURCEA(1), "XML");
    auto* bytes = static_cast<const char*>(LockResource(LoadResource(peer, r)));
    // Two loads need two frees. The first leaves one reference, so the pointer taken above stays
    // readable.
    ASSERT_TRUE(FreeLibrary(again));
    EXPECT_STREQ(bytes, "library");
    EXPECT_EQ(Lookup(peer, "XML", MAKEINTRESOURCEA(1)), "library");
    ASSERT_TRUE(FreeLibrary(peer));
    // The handle is now only a stale value to look up, and the earlier pointer must not be read
    // any more.
    EXPECT_EQ(Lookup(peer, "XML", MAKEINTRESOURCEA(1)), "error 1812");
}

TEST_F(ResourceTest, TheBuildPutsALibrarysResourcesBesideIt) {
    // Loads the module from where the build left it and sets no store, so the expected text can
    // come only from resources already placed with it.
    HMODULE built = LoadLibraryA(WIN32_RESOURCE_MODULE);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(Lookup(built, "XML", MAKEINTRESOURCEA(1)), "<Window>built beside the module</Window>");
    FreeLibrary(built);
}

TEST_F(ResourceTest, IconsAndTheBeep) {
    WriteFolder(temp_.Path() / "res", {{"ICON/107.png", "icon"}});
    corvane::win32::SetModuleResourceStore(nullptr, (temp_.Path() / "res").string());
    HMODULE self = GetModuleHandleA(nullptr);
    // The numeric icon type resolves to the ICON folder, and repeated loads, LoadImageA included,
    // must return the same handle.
    HICON icon = LoadIconA(self, MAKEINTRESOURCEA(107));
    EXPECT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(self, MAKEINTRESOURCEA(107)), icon);
    EXPECT_EQ(HICON(LoadImageA(self, MAKEINTRESOURCEA(107), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)), icon);
    EXPECT_TRUE(DestroyIcon(icon));
    // Clears the last error so that the code checked next is the one set by the failed load.
    SetLastError(0);
    EXPECT_EQ(LoadIconA(self, MAKEINTRESOURCEA(108)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(32512)), nullptr);  // no system icons
    // Number 107 exists only as an icon, so asking for it as a bitmap fails.
    EXPECT_EQ(LoadImageA(self, MAKEINTRESOURCEA(107), IMAGE_BITMAP, 0, 0, 0), nullptr);
    EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
}

}  // namespace
