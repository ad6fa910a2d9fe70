// The password rules of NVR accounts: the characters a password may hold, its length, and
// its strength by the kinds of character in it (digits, letters, marks).
#pragma once

#include <string>

constexpr size_t kNvrPwdMinLen = 8, kNvrPwdMaxLen = 32;
extern const char kNvrPwdChars[];

enum class ENvrPwdStrength { None, Weak, Medium, Strong };

struct TNvrPwdRating {
    ENvrPwdStrength strength = ENvrPwdStrength::None;
    bool acceptable = false;  // at least two kinds of character
};

TNvrPwdRating RateNvrPassword(const std::string& pwd);
