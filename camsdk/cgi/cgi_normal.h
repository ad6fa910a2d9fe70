// The request framing and reply status shared by every camera request, and the top-level
// requests the interface itself needs: capabilities and the CGI version.
#ifndef CAMSDK_CGI_CGI_NORMAL_H
#define CAMSDK_CGI_CGI_NORMAL_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace camsdk {
namespace cginormal {

// Request line and header lines; the second form appends the body. False when the block
// is missing, the method or path holds CR or LF, or the text does not fit the block.
bool Build_HttpHeader(const char* szPath, char* pBlock, size_t cap, const char* szMethod, int nLen);
bool Build_HttpHeader(const char* szPath, const char* szBody, char* pBlock, size_t cap, const char* szMethod, int nLen);
// The multipart head of the firmware upload.
bool Build_HttpHeader_Upload(char* pBlock, size_t cap, uint32_t dwFileLen);
// The code of a reply that has no readable status at all: that of a failed exchange.
constexpr int kStatusUnreadable = 9;
// 1 for "HTTP/1.1 200 OK" (whatever its body says); otherwise the body's
// responsestatus/statuscode when it is not 0, else the status line's number, else
// kStatusUnreadable. So a reply that is not a success never gives 0; a non-200 reply whose
// statuscode is 1 counts as success.
int Check_ResponseStatus(const char* szReply);

// "GET //vxsapi//getcap?a=true&b=true" with the authentication text as its body; the path
// is made in a class-3 block claimed for the purpose. False when no block can be had or the
// path does not fit.
bool Build_SendXml_GetCap(char* pBlock, size_t cap, const std::string& auc, uint16_t wCount, const char* const* names);
bool Analvze_GetCap(const char* const* names, const char* szReply, uint16_t wCount, int32_t* values);
bool Build_SendXml_GetCgiVersion(char* pBlock, size_t cap, const std::string& auc);
bool Analvze_GetCgiVersion(const char* szReply, char* szVersion, size_t cap);

}  // namespace cginormal
}  // namespace camsdk

#endif
