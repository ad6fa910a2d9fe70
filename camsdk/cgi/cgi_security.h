// The two steps of the login: the camera's authentication id, then the login document with
// the value derived from user name, password and id.
#ifndef CAMSDK_CGI_CGI_SECURITY_H
#define CAMSDK_CGI_CGI_SECURITY_H

#include <cstddef>
#include <string>

#include <cstdint>

#pragma pack(push, 1)
// One user of the camera's list; the seven rights are one byte each.
struct TIpcUserRights {
    uint8_t view, recandpic, ptz, paramset, memory, reboot, system;
};
struct TIpcUserInfo {
    char username[65];
    char oldusername[65];
    char password[65];
    char oldpassword[65];
    char userlevel[17];
    TIpcUserRights rights;
};
struct TIpcUserUpdate {
    char oldusername[65];
    char oldpassword[65];
    char newusername[65];
    char unused[65];
    char userlevel[17];
    TIpcUserRights rights;
};
struct TIpcUserDel {
    char username[65];
    char password[65];
    char userlevel[17];
};
struct TIpcUserActive {
    char username[64];
    char password[64];
    char mail[64];
};
#pragma pack(pop)
static_assert(sizeof(TIpcUserInfo) == 284, "TIpcUserInfo is part of the interface");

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

// The user list: N from "list"/"size" into *pCount and N x 284 into *pBytes; at most
// `capacity` records are filled.
bool Analvze_GetUsers(TIpcUserInfo* pUsers, uint32_t capacity, uint32_t* pCount, const char* szReply, uint32_t* pBytes);
// The rights as the comma-separated "powertype" list, in alphabetical order.
std::string PowerTypeText(const TIpcUserRights& r);
bool Build_SendXml_SetUsers(const TIpcUserInfo* pUser, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_AddUser(const TIpcUserInfo* pUser, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_DelUser(const TIpcUserDel* pUser, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_UpdateUser(const TIpcUserUpdate* pUser, char* pBlock, size_t cap, const std::string& auc);
// A document of its own: the activation needs no login.
bool Build_SendXml_UserActive(const TIpcUserActive* pUser, char* pBlock, size_t cap);
bool Build_SendXml_SetSSH(uint32_t dwOn, char* pBlock, size_t cap, const std::string& auc);

}  // namespace cgisecurity
}  // namespace camsdk

#endif
