#include "client/nvrmgmt/admin/users/local_user_pwd.h"

#include <algorithm>

#include "client/nvrmgmt/name_wnds.h"

bool LocalPwdLengthOk(const std::string& pwd) { return pwd.size() >= kLocalPwdMin && pwd.size() <= kLocalPwdMax; }

bool LocalPwdMixOk(const std::string& pwd) {
    const bool letter = std::any_of(pwd.begin(), pwd.end(), [](char c) { return c >= 'A' && c <= 'z'; });
    const bool digit = std::any_of(pwd.begin(), pwd.end(), [](char c) { return c >= '0' && c <= '9'; });
    return letter && digit;
}

bool StripQuotes(std::string* text) {
    const size_t before = text->size();
    text->erase(std::remove(text->begin(), text->end(), '\''), text->end());
    return text->size() != before;
}

ELocalAddCheck CheckLocalUserAdd(const std::string& name, const std::string& pwd, const std::string& confirm) {
    if (NameWithoutSpaces(name).empty()) return ELocalAddCheck::EmptyName;
    const std::string bare = NameWithoutSpaces(pwd);
    if (!LocalPwdLengthOk(bare)) return ELocalAddCheck::PwdLength;
    if (!LocalPwdMixOk(bare)) return ELocalAddCheck::PwdMix;
    if (pwd != confirm) return ELocalAddCheck::PwdMismatch;
    return ELocalAddCheck::Ok;
}

ELocalModCheck CheckLocalUserModNew(const std::string& newPwd, const std::string& confirm) {
    if (NameWithoutSpaces(newPwd).empty()) return ELocalModCheck::EmptyNew;
    if (NameWithoutSpaces(confirm).empty()) return ELocalModCheck::EmptyConfirm;
    if (!LocalPwdLengthOk(newPwd)) return ELocalModCheck::NewLength;
    if (!LocalPwdMixOk(newPwd)) return ELocalModCheck::NewMix;
    if (newPwd != confirm) return ELocalModCheck::Mismatch;
    return ELocalModCheck::Ok;
}
