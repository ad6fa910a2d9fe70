// Object activation: COM start per thread, the class registry and the text form of GUIDs.
#include <gtest/gtest.h>

#include <thread>

#include "compat/com/tests/com_test_objects.h"

namespace comtest {
namespace {

// Checks that class creation depends on two separate states: COM started on the calling thread,
// and a factory registered for the class. One test walks a stack factory through registration,
// creation, failed creation and revocation, using the live object count and the factory's
// reference count to prove that nothing is left behind. The other takes GUIDs from text to binary
// and back, in 16-bit and in 8-bit text. Starts and stops of COM must balance on each thread.
std::u16string W(const char* s) {
    std::u16string w;
    while (*s) w.push_back(static_cast<char16_t>(*s++));
    return w;
}

TEST(ComActivation, RegisteredClassIsCreatedByItsIdUntilRevoked) {
    // Must outlive its registration, since the registry holds a reference to this stack object
    // until the cookie is revoked.
    CCounterFactory factory;
    DWORD cookie = 0;
    // Registered before COM is started on this thread, so the failure below comes from the missing
    // start and not from a missing class.
    ASSERT_EQ(CoRegisterClassObject(kCounterClsid, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    IDispatch* d = nullptr;
    // A thread without COM creates nothing.
    EXPECT_EQ(CoCreateInstance(kCounterClsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&d)),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(d, nullptr);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // A repeated start with the same mode answers S_FALSE but still counts, while the refused
    // change of mode does not. That makes two starts to undo at the end.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    ASSERT_EQ(CoCreateInstance(kCounterClsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&d)), S_OK);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(g_liveObjects.load(), 1);
    d->Release();
    EXPECT_EQ(g_liveObjects.load(), 0);
    // Errors of the factory and of the query come back as they are.
    IUnknown* outer = &factory;
    EXPECT_EQ(CoCreateInstance(kCounterClsid, outer, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&d)),
              CLASS_E_NOAGGREGATION);
    // The factory does build a counter here. Its QueryInterface refuses the id, and the factory's
    // own Release then deletes it.
    EXPECT_EQ(CoCreateInstance(kCounterClsid, nullptr, CLSCTX_ALL, IID_IOleObject, reinterpret_cast<void**>(&d)),
              E_NOINTERFACE);
    CLSID other = kCounterClsid;
    // Flips the lowest bit, 0x23C9A443 to 0x23C9A442, to get an id that differs from the
    // registered one in a single bit.
    other.Data1 ^= 1;
    EXPECT_EQ(CoCreateInstance(other, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&d)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
    EXPECT_EQ(CoCreateInstance(kCounterClsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&d)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(factory.refs.load(), 1u);  // the registry let its reference go
    // COM is started per thread.
    std::thread([] {
        // S_OK for the mode that the outer thread was refused shows that neither the mode nor the
        // count is shared between threads.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        CoUninitialize();
    }).join();
    CoUninitialize();
    CoUninitialize();
}

TEST(ComActivation, GuidTexts) {
    CLSID id{};
    ASSERT_EQ(CLSIDFromString(W("{23c9a443-6735-4326-a53c-35c0c0d8059c}").c_str(), &id), S_OK);
    EXPECT_TRUE(IsEqualGUID(id, kCounterClsid));
    OLECHAR out[39];
    // The text has 32 digits, 4 dashes and 2 braces, 38 characters, so with the terminator it
    // needs 39. One less yields 0, not a cut text.
    EXPECT_EQ(StringFromGUID2(id, out, 38), 0);
    ASSERT_EQ(StringFromGUID2(id, out, 39), 39);
    EXPECT_EQ(std::u16string(out), W("{23C9A443-6735-4326-A53C-35C0C0D8059C}"));
    // Each entry breaks one rule: no braces, no closing brace, a character too many, a digit that
    // is not hexadecimal, a wrong separator, no text, and braces around nothing.
    const char* bad[] = {"23C9A443-6735-4326-A53C-35C0C0D8059C",
                         "{23C9A443-6735-4326-A53C-35C0C0D8059C",
                         "{23C9A443-6735-4326-A53C-35C0C0D8059CX}",
                         "{23C9A443-6735-4326-A53C-35C0C0D8059G}",
                         "{23C9A443+6735-4326-A53C-35C0C0D8059C}",
                         "",
                         "{}"};
    for (const char* b : bad) EXPECT_EQ(CLSIDFromString(W(b).c_str(), &id), CO_E_CLASSSTRING) << b;
    EXPECT_EQ(CLSIDFromString(nullptr, &id), CO_E_CLASSSTRING);
    GUID g{};
    EXPECT_TRUE(corvane::com::GuidFromText("{2B495096-10DA-480A-9650-D4FF24953137}", &g));
    EXPECT_TRUE(IsEqualGUID(g, kCounterEvents));
    char text[39];
    corvane::com::GuidToText(g, text);
    EXPECT_STREQ(text, "{2B495096-10DA-480A-9650-D4FF24953137}");
}

}  // namespace
}  // namespace comtest
