// The client's rules for the names and passwords of its local users, shared by the add and
// change-password windows of the local user manager.
#pragma once

#include <string>

// A local password keeps 8 to 31 characters.
constexpr size_t kLocalPwdMin = 8;
constexpr size_t kLocalPwdMax = 31;
// A local user's name keeps at most 32 characters.
constexpr size_t kLocalUserNameMax = 32;
// The name that makes its user the administrator of the local users.
inline constexpr char kLocalAdminName[] = "admin";

// True when the length lies within the rule.
bool LocalPwdLengthOk(const std::string& pwd);
// True when the text holds a character of code 65 to 122 ("A" to "z", the signs between the
// two cases included) and a digit.
bool LocalPwdMixOk(const std::string& pwd);
// The text without its quote characters ("'"); true when there was one to take out.
bool StripQuotes(std::string* text);

// What the add window finds wrong with its input, first failing check first.
enum class ELocalAddCheck {
    Ok,
    EmptyName,   // the name is empty once its spaces are out
    PwdLength,   // the password without its spaces is shorter than 8 or longer than 31
    PwdMix,      // it lacks a letter or a digit
    PwdMismatch  // password and confirmation differ as typed
};
ELocalAddCheck CheckLocalUserAdd(const std::string& name, const std::string& pwd, const std::string& confirm);

// What the change-password window finds wrong; the old password is checked by the caller
// against the stored hash once the texts have passed the emptiness check.
enum class ELocalModCheck {
    Ok,
    EmptyOld,
    EmptyNew,
    EmptyConfirm,
    NewLength,  // the new password as typed, spaces counted
    NewMix,
    Mismatch
};
ELocalModCheck CheckLocalUserModNew(const std::string& newPwd, const std::string& confirm);
