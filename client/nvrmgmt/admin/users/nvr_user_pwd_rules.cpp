/*
 * Rates a password by the kinds of character in it and its number of marks; the length is not
 * looked at here.
 */
#include "client/nvrmgmt/admin/users/nvr_user_pwd_rules.h"

#include <cctype>

const char kNvrPwdChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/@#*&,.:;-_=";

TNvrPwdRating RateNvrPassword(const std::string& pwd) {
    TNvrPwdRating r;
    if (pwd.empty()) return r;
    bool digit = false, letter = false;
    size_t marks = 0;
    for (char c : pwd) {
        // The cctype calls are undefined for the negative values a plain char can hold.
        const auto u = static_cast<unsigned char>(c);
        if (std::isdigit(u))
            digit = true;
        else if (std::isalpha(u))
            letter = true;
        else
            marks++;
    }
    const int kinds = int(digit) + int(letter) + int(marks > 0);
    r.acceptable = kinds >= 2;
    // "abcd1234" has two kinds but no mark: acceptable, yet Weak. "ab1.xyz" with its single mark
    // is Medium, "ab12.;cd" with two is Strong.
    if (kinds < 2 || (kinds == 2 && marks == 0))
        r.strength = ENvrPwdStrength::Weak;
    else if (kinds == 2 || marks == 1)
        r.strength = ENvrPwdStrength::Medium;
    else
        r.strength = ENvrPwdStrength::Strong;
    return r;
}
