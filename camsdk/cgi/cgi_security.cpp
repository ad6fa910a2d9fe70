#include "camsdk/cgi/cgi_security.h"

#include <cstring>
#include <string>

#include "camsdk/cgi/cam_xml.h"
#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/cgi/xml_rw.h"
#include "camsdk/digest.h"
#include "camsdk/trace.h"

namespace camsdk {
namespace cgisecurity {

bool Analvze_AucId(const char* szReply, char szId[64]) {
    szId[0] = 0;
    std::string_view body = ReplyBody(szReply);
    if (body.size() > 1) {
        std::string_view rest = body.substr(1);
        if (rest.find("html") != std::string_view::npos || rest.find("Tomcat") != std::string_view::npos) {
            TraceCgiInfo("it's no v7 IPC device");
            return false;
        }
    }
    CCamXml doc;
    if (!doc.Parse(body)) return false;
    TXmlNode* info = doc.Root("authenticationidinfo");
    TXmlNode* id = CCamXml::Child(info, "authenticationid");
    if (!id) return false;
    std::string t = CCamXml::Text(id);
    if (t.size() > 63) t.resize(63);
    memcpy(szId, t.c_str(), t.size() + 1);
    return true;
}

std::string DeriveLoginValue(const char* szUser, const char* szPwd, const char* szAucId) {
    std::string joined =
        std::string(szUser ? szUser : "") + "," + (szPwd ? szPwd : "") + "," + (szAucId ? szAucId : "");
    char hex[33];
    Md5HexOfText(joined.c_str(), hex);
    joined.assign(joined.size(), '\0');  // the clear password does not outlive the call
    char b64[48];
    Base64Encode(b64, hex, 32);
    return b64;
}

bool CreateAucInfo(const char* szAucId, const char* szUser, const char* szLoginValue, std::string* pAucDoc,
                   char* pBlock, size_t cap) {
    if (!pBlock) return false;
    CCamXml doc;
    TXmlNode* root = doc.AddRoot("contentroot");
    TXmlNode* info = doc.AddElement(root, "authenticationinfo");
    doc.AddAttr(info, "type", "7.0");
    AddNode_Str(szUser, doc, info, "username");
    AddNode_Str(szLoginValue, doc, info, "password");
    AddNode_Str(szAucId, doc, info, "authenticationid");
    if (pAucDoc) *pAucDoc = doc.Print();
    TXmlNode* param = doc.AddElement(root, "loginparam");
    doc.AddAttr(param, " version", "1.0");
    doc.AddAttr(param, "xmlns", kLoginSchemaUri);
    return FinishRequest(doc, "//vxsapi//security//login ", pBlock, cap);
}

namespace {

struct TRightWord {
    const char* word;
    size_t offset;
};
// Alphabetical: the order the list is written in.
const TRightWord kRights[] = {{"memory", offsetof(TIpcUserRights, memory)},
                              {"paramset", offsetof(TIpcUserRights, paramset)},
                              {"ptz", offsetof(TIpcUserRights, ptz)},
                              {"reboot", offsetof(TIpcUserRights, reboot)},
                              {"recandpic", offsetof(TIpcUserRights, recandpic)},
                              {"system", offsetof(TIpcUserRights, system)},
                              {"view", offsetof(TIpcUserRights, view)}};

std::string Text(const char* field, size_t width) { return FieldText(field, width); }

}  // namespace

std::string PowerTypeText(const TIpcUserRights& r) {
    std::string list;
    for (const TRightWord& w : kRights) {
        if (reinterpret_cast<const uint8_t*>(&r)[w.offset] != 1) continue;
        if (!list.empty()) list += ',';
        list += w.word;
    }
    return list;
}

bool Analvze_GetUsers(TIpcUserInfo* pUsers, uint32_t capacity, uint32_t* pCount, const char* szReply,
                      uint32_t* pBytes) {
    CCamXml doc;
    TXmlNode* list = CCamXml::Child(ReplyElement(doc, szReply, "userlist"), "list");
    std::string size;
    if (!list || !AttrContaining(list, "size", &size)) return false;
    const uint32_t n = uint32_t(atoi(size.c_str()));
    if (pCount) *pCount = n;
    if (pBytes) *pBytes = n * uint32_t(sizeof(TIpcUserInfo));
    TXmlNode* user = CCamXml::Child(list, "user");
    if (!user) return false;
    for (uint32_t i = 0; user && i < n && i < capacity && pUsers; ++i, user = user->next_sibling()) {
        TIpcUserInfo& u = pUsers[i];
        memset(&u, 0, sizeof u);
        Analvze_XmlStr(user, "username", u.username, sizeof u.username);
        memcpy(u.oldusername, u.username, sizeof u.username);
        Analvze_XmlStr(user, "password", u.password, sizeof u.password);
        memcpy(u.oldpassword, u.password, sizeof u.password);
        Analvze_XmlStr(user, "userlevel", u.userlevel, sizeof u.userlevel);
        const std::string power = CCamXml::ChildText(user, "powertype");
        for (const TRightWord& w : kRights)
            reinterpret_cast<uint8_t*>(&u.rights)[w.offset] = power.find(w.word) != std::string::npos ? 1 : 0;
    }
    return true;
}

bool Build_SendXml_SetUsers(const TIpcUserInfo* pUser, char* pBlock, size_t cap, const std::string& auc) {
    if (!pUser) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "userupdateinfo");
    if (!e) return false;
    const std::string name = Text(pUser->username, 65), oldName = Text(pUser->oldusername, 65);
    const std::string pwd = Text(pUser->password, 65), oldPwd = Text(pUser->oldpassword, 65);
    AddNode_Str(oldName.c_str(), doc, e, "oldusername");
    if (name != oldName) AddNode_Str(name.c_str(), doc, e, "newusername");
    if (pwd != oldPwd) {
        AddNode_Str(oldPwd.c_str(), doc, e, "oldpassword");
        AddNode_Str(pwd.c_str(), doc, e, "newpassword");
    }
    AddNode_Str(Text(pUser->userlevel, 17).c_str(), doc, e, "userlevel");
    AddNode_Str(PowerTypeText(pUser->rights).c_str(), doc, e, "powertype");
    return FinishRequest(doc, "//vxsapi//security//user//update//admin", pBlock, cap);
}

bool Build_SendXml_AddUser(const TIpcUserInfo* pUser, char* pBlock, size_t cap, const std::string& auc) {
    if (!pUser) return false;
    CCamXml doc;
    TXmlNode* e = BeginPlainBody(doc, auc, "userinfo");
    if (!e) return false;
    AddNode_Str(Text(pUser->username, 65).c_str(), doc, e, "username");
    AddNode_Str(Text(pUser->password, 65).c_str(), doc, e, "password");
    AddNode_Str(Text(pUser->userlevel, 17).c_str(), doc, e, "userlevel");
    AddNode_Str(PowerTypeText(pUser->rights).c_str(), doc, e, "powertype");
    return FinishRequest(doc, "//vxsapi//security//user//add", pBlock, cap);
}

bool Build_SendXml_DelUser(const TIpcUserDel* pUser, char* pBlock, size_t cap, const std::string& auc) {
    if (!pUser) return false;
    CCamXml doc;
    TXmlNode* e = BeginPlainBody(doc, auc, "userinfo");
    if (!e) return false;
    AddNode_Str(Text(pUser->username, 65).c_str(), doc, e, "username");
    AddNode_Str(Text(pUser->password, 65).c_str(), doc, e, "password");
    AddNode_Str(Text(pUser->userlevel, 17).c_str(), doc, e, "userlevel");
    return FinishRequest(doc, "//vxsapi//security//user//delete", pBlock, cap);
}

bool Build_SendXml_UpdateUser(const TIpcUserUpdate* pUser, char* pBlock, size_t cap, const std::string& auc) {
    if (!pUser) return false;
    CCamXml doc;
    TXmlNode* e = BeginPlainBody(doc, auc, "userupdateinfo");
    if (!e) return false;
    AddNode_Str(Text(pUser->oldusername, 65).c_str(), doc, e, "oldusername");
    AddNode_Str(Text(pUser->oldpassword, 65).c_str(), doc, e, "oldpassword");
    AddNode_Str(Text(pUser->newusername, 65).c_str(), doc, e, "newusername");
    AddNode_Str(Text(pUser->userlevel, 17).c_str(), doc, e, "userlevel");
    AddNode_Str(PowerTypeText(pUser->rights).c_str(), doc, e, "powertype");
    return FinishRequest(doc, "//vxsapi//security//user//update//admin", pBlock, cap);
}

bool Build_SendXml_UserActive(const TIpcUserActive* pUser, char* pBlock, size_t cap) {
    if (!pUser) return false;
    CCamXml doc;
    TXmlNode* e = doc.AddElement(doc.AddRoot("contentroot"), "activeinfo");
    AddNode_Str(Text(pUser->username, 64).c_str(), doc, e, "username");
    AddNode_Str(Text(pUser->password, 64).c_str(), doc, e, "password");
    AddNode_Str(Text(pUser->mail, 64).c_str(), doc, e, "mail");
    return FinishRequest(doc, "//vxsapi//security//user//active", pBlock, cap);
}

bool Build_SendXml_SetSSH(uint32_t dwOn, char* pBlock, size_t cap, const std::string& auc) {
    CCamXml doc;
    TXmlNode* e = BeginLoginBody(doc, auc, "configinfo");
    if (!e) return false;
    AddNode_Bool(doc, "ssh", e, dwOn ? 1 : 0);
    return FinishRequest(doc, "//vxsapi//security//config", pBlock, cap);
}

}  // namespace cgisecurity
}  // namespace camsdk
