// The registry file: keys and values round trip, enumerate, report sizes and refuse what
// Windows refuses.
#include <gtest/gtest.h>

#include <cstring>

#include "compat/win32/tests/test_support.h"

namespace {

// Drives the registry calls against a file in a temporary directory. Values are written through
// one handle, which is closed, and read back through a second one opened with different letter
// case. Enumeration and deletion follow on the same tree, so the later steps depend on the keys
// and values made earlier.
TEST(Registry, KeysAndValuesRoundTripThroughTheFile) {
    win32test::TempDir dir;
    corvane::win32::SetRegistryFile(dir.File("registry.ini"));
    HKEY key = nullptr;
    DWORD disposition = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Corvane\\Desk", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Corvane\\Desk", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    DWORD port = 8000;
    const char path[] = "C:\\Records";
    ASSERT_EQ(RegSetValueExA(key, "Port", 0, REG_DWORD, reinterpret_cast<BYTE*>(&port), sizeof port), ERROR_SUCCESS);
    // The size counts the terminating zero: 10 characters make 11 bytes, the figure the size
    // queries below must return.
    ASSERT_EQ(RegSetValueExA(key, "Record Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path),
              ERROR_SUCCESS);
    // The name holds characters that are syntax in an ini file, and the data starts with a zero
    // byte, so neither may be cut or misparsed on the way through.
    ASSERT_EQ(RegSetValueExA(key, "a=b;[c]", 0, REG_BINARY, reinterpret_cast<const BYTE*>("\0\1\2"), 3), ERROR_SUCCESS);
    // A null name addresses the key's unnamed value.
    ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("dflt"), 5), ERROR_SUCCESS);
    RegCloseKey(key);

    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\CORVANE\\desk", 0, KEY_READ, &again), ERROR_SUCCESS);
    DWORD type = 0, value = 0, size = sizeof value;
    ASSERT_EQ(RegQueryValueExA(again, "port", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(value, 8000u);
    char text[32];
    // Four bytes cannot hold the 11, so the call must fail yet still report the size needed.
    size = 4;
    EXPECT_EQ(RegQueryValueExA(again, "Record Path", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof path);
    // With no data pointer the same question succeeds instead of reporting more data.
    size = 0;
    EXPECT_EQ(RegQueryValueExA(again, "Record Path", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, sizeof path);
    size = sizeof text;
    ASSERT_EQ(RegQueryValueExA(again, "Record Path", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(text, path);
    size = sizeof text;
    ASSERT_EQ(RegQueryValueExA(again, "", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "dflt");

    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
        char name[32];
        // On entry this is the buffer size, on return the name's length without its zero, so it is
        // set afresh for each call.
        DWORD n = sizeof name;
        if (RegEnumValueA(again, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, n);
    }
    // The unnamed value comes last, as it was written last: the order is that of creation, not
    // sorted.
    EXPECT_EQ(names, (std::vector<std::string>{"Port", "Record Path", "a=b;[c]", ""}));
    BYTE bin[3];
    size = sizeof bin;
    ASSERT_EQ(RegQueryValueExA(again, "A=B;[C]", nullptr, &type, bin, &size), ERROR_SUCCESS);
    EXPECT_EQ(memcmp(bin, "\0\1\2", 3), 0);

    HKEY soft = nullptr, sub = nullptr;
    // Creating the nested key also created its parents, so this one opens.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &soft), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExA(soft, "Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, &disposition),
              ERROR_SUCCESS);
    RegCloseKey(sub);
    char name[32];
    DWORD n = sizeof name;
    ASSERT_EQ(RegEnumKeyExA(soft, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Corvane");
    n = sizeof name;
    ASSERT_EQ(RegEnumKeyExA(soft, 1, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Other");
    n = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(soft, 2, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    EXPECT_EQ(RegDeleteKeyA(soft, "Corvane"), ERROR_ACCESS_DENIED);  // it has a sub-key
    EXPECT_EQ(RegDeleteValueA(again, "Port"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(again, "Port"), ERROR_FILE_NOT_FOUND);
    // The path is relative to the open key and removes only its last part.
    EXPECT_EQ(RegDeleteKeyA(soft, "Corvane\\Desk"), ERROR_SUCCESS);
    size = sizeof value;
    // The handle is still open, but the key beneath it is gone and so are its values.
    EXPECT_EQ(RegQueryValueExA(again, "Record Path", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
    // The first close ended the handle, so a second one is refused.
    EXPECT_EQ(RegCloseKey(again), ERROR_INVALID_HANDLE);
    RegCloseKey(soft);
    corvane::win32::SetRegistryFile("");
}

}  // namespace
