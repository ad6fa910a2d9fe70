// The two steps of the login: the camera's authentication id, then the login document with
// the value derived from user name, password and id.
#ifndef CAMSDK_CGI_CGI_SECURITY_H
#define CAMSDK_CGI_CGI_SECURITY_H

#include <cstddef>
#include <string>

namespace camsdk {
namespace cgisecurity {

// The id from "authenticationidinfo"/"authenticationid" (at most 63 characters). False, with
// the id empty, for an HTML reply ("it's no v7 IPC device") or a reply without the element.
bool Analvze_AucId(const char* szReply, char szId[64]);
// "%s,%s,%s" of user, password and id; MD5 as hex; Base64: always 44 characters.
std::string DeriveLoginValue(const char* szUser, const char* szPwd, const char* szAucId);
// Writes the login request into the block and gives the authentication document the camera's
// later requests start from. False only when the block is missing or too small.
bool CreateAucInfo(const char* szAucId, const char* szUser, const char* szLoginValue, std::string* pAucDoc,
                   char* pBlock, size_t cap);

}  // namespace cgisecurity
}  // namespace camsdk

#endif
