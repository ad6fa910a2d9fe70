// The text side of the RTSP client: setting up a request, writing it into the session's
// send buffer, and splitting a reply into its status line, headers and session description.
#ifndef CAMSDK_RTSP_RS_MSG_H
#define CAMSDK_RTSP_RS_MSG_H

#include <cstddef>
#include <cstdint>

#include "camsdk/rtsp/rs_types.h"

namespace camsdk {

// What a session gives a new request: its counter, ID, request URL and the stored challenge.
struct TRsSessionText {
    uint16_t* pwCSeq;
    const char* szSessionId;  // empty until a reply carried one
    const char* szRequestUrl;
    bool bAuthFlag;
    uint8_t byAuthType;
    const char* szRealm;
    const char* szNonce;
    const char* szUser;
    const char* szPass;
    uint32_t dwTransMode;
};

constexpr size_t kRsSendBufLen = 1460;

// Clears the request and fills the request line, CSeq, credentials and Session header.
void rs_req_init(TRsReq* req, uint32_t method, const char* url, const TRsSessionText& s);
// The request text, NUL-terminated; false when it does not fit `cap` (nothing is sent).
bool rs_msg_build(const TRsReq& req, char* buf, size_t cap);
// The request text with the Authorization line left out, for the log.
void rs_msg_for_log(const char* text, char* out, size_t cap);
// 0, -1 for an unreadable reply, 7205 for a missing argument, or the description's result.
int rs_rsp_parse(const char* text, TRsRsp* rsp);

// Reads a WWW-Authenticate value into the header set's challenge fields.
void rs_read_www_auth(const char* value, TRsHead* head);
// The Authorization line for a request of `method` (Basic for type 1, else Digest).
bool rs_write_auth(const TRsHead& head, const char* method, char* line, size_t cap);

// 0 when a video description was read, 1 when none, -1 when the text is too short.
int rs_sdp_parse(const char* text, TRsSdp* sdp);
// The DESCRIBE event record from a parsed description (media count capped at 4).
void rs_describe_info(const TRsSdp& sdp, TRsDescribeInfo* info);
// The SETUP event record from a reply's Transport header.
void rs_setup_info(const TRsHead& head, TRsSetupInfo* info);

}  // namespace camsdk

#endif
