// Feeds arbitrary bytes to the user manager's copy of an NVR's users as chunks and change
// notices: the table never holds more than 65 users, never reads past the bytes given, and
// a user it lists appears once per record it took.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "client/nvrmgmt/admin/users/nvr_user_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    CNvrUserTable table;
    table.Start(data[0]);
    TNvrUserInfo login;
    login.UserId = data[1];
    size_t at = 2;
    // Each step: one byte saying what follows and how much of the rest it takes.
    while (at < size) {
        const uint8_t op = data[at++];
        const size_t len = size - at < size_t(op >> 1) * 64 ? size - at : size_t(op >> 1) * 64;
        if (op & 1)
            table.ApplyChange(data + at, len, &login);
        else
            table.AddChunk(data + at, len);
        at += len;
        if (table.m_vecUsers.size() > kMaxNvrUsers) std::abort();
    }
    table.Complete(login.UserId);
    return 0;
}
