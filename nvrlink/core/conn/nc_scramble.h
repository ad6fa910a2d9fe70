// The keyless, self-inverse 32-byte scramble that NVRs expect in their user-name and
// password fields. It hides nothing from anyone who knows it; it exists only because
// the NVR protocol requires this form on the wire.
#ifndef NVRLINK_CORE_NC_SCRAMBLE_H
#define NVRLINK_CORE_NC_SCRAMBLE_H

#include <cstdint>

// 1 done (exactly 32 bytes written), 0 refused: source is destination, length above 32,
// or capacity below 32.
int NcScramblePwd(const void* src, uint16_t len, void* dst, uint16_t* capacity);

// Scrambles in place the 33-byte texts at offsets 8 (user name) and 41 (password) of a
// request record, each read up to its terminating zero.
void ScrambleUserPwdRec(void* record);
// TNvrUserInfo: user name at 1 and password at 34, each read up to its zero.
void ScrambleUserPwdRec2(void* record);
// A 33-byte password text of its own.
void ScramblePwd33(void* text);
// User base record: all 32 bytes of the user name at 8; the 33rd byte becomes 0.
void ScrambleUserBasePwd(void* record);
// TNvrUserInfo: all 32 bytes of the user name at 1; the 33rd byte becomes 0.
void ScrambleLoginPwd(void* record);
// 34-byte user-name list entry: the 32 bytes at 1, the 33rd byte kept.
void ScramblePwdAt1(void* entry);
// 300-byte list item: the 32 bytes at 267, the 33rd byte kept.
void ScrambleListItemPwd(void* item);
// A list of a uint32 count at 4 and 300-byte items from 8; 0 when the count does not fit
// the `len` bytes of the list (nothing changed).
int ScramblePwdList(void* list, uint32_t len);

#endif
