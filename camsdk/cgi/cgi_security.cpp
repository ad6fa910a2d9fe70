#include "camsdk/cgi/cgi_security.h"

#include <cstring>
#include <string>

#include "camsdk/cgi/cam_xml.h"
#include "camsdk/cgi/cgi_normal.h"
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
    std::string joined = std::string(szUser ? szUser : "") + "," + (szPwd ? szPwd : "") + "," + (szAucId ? szAucId : "");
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

}  // namespace cgisecurity
}  // namespace camsdk
