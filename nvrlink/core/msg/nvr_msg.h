// The NVR wire message: a 24-byte header of twelve little-endian 16-bit words followed
// by the body. Two buffer sizes share one layout: CNvrMsg (16,384 bytes) and CNvrMsgExt
// (32,768 bytes). On the wire only the header and wMsglen body bytes travel.
#ifndef NVRLINK_CORE_NVR_MSG_H
#define NVRLINK_CORE_NVR_MSG_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/byte_order.h"

constexpr uint32_t NVRMSG_HEAD_LEN = 24;
constexpr uint32_t NVRMSG_MAX_LEN = 16384;
constexpr uint32_t NVRMSG_MAX_BODY = NVRMSG_MAX_LEN - NVRMSG_HEAD_LEN;  // 16,360
constexpr uint32_t NVRMSGEXT_MAX_LEN = 32768;
constexpr uint32_t NVRMSGEXT_MAX_BODY = NVRMSGEXT_MAX_LEN - NVRMSG_HEAD_LEN;  // 32,744

// Word offsets of the header (byte offset / 2).
enum ENvrHeadWord : uint32_t {
    NVRHEAD_INSID = 0,
    NVRHEAD_VALUE = 1,  // caller value; protocol version in the register reply
    NVRHEAD_CONNBYTE = 2,
    NVRHEAD_EVENT = 6,
    NVRHEAD_RESULT = 8,
    NVRHEAD_MSGLEN = 9,
    NVRHEAD_MAXDEV = 10,  // register reply: maximum number of front-end devices
    NVRHEAD_WORDS = 12,
};

// The header as the library keeps it in memory; its wire form is little-endian.
struct TNvrMsgHead {
    uint16_t awWord[NVRHEAD_WORDS];
};
static_assert(sizeof(TNvrMsgHead) == NVRMSG_HEAD_LEN, "TNvrMsgHead is 24 bytes");

template <uint32_t TotalLen>
class CNvrMsgT {
public:
    static constexpr uint32_t kTotal = TotalLen;
    static constexpr uint32_t kMaxBody = TotalLen - NVRMSG_HEAD_LEN;

    CNvrMsgT() { memset(m_abyBuf, 0, sizeof(m_abyBuf)); }

    uint16_t GetWord(uint32_t word) const { return LoadLe16(m_abyBuf + 2 * word); }
    void SetWord(uint32_t word, uint16_t v) { StoreLe16(m_abyBuf + 2 * word, v); }

    uint16_t GetInsId() const { return GetWord(NVRHEAD_INSID); }
    void SetInsId(uint16_t v) { SetWord(NVRHEAD_INSID, v); }
    uint16_t GetValue() const { return GetWord(NVRHEAD_VALUE); }
    void SetValue(uint16_t v) { SetWord(NVRHEAD_VALUE, v); }
    uint16_t GetConnByte() const { return GetWord(NVRHEAD_CONNBYTE); }
    void SetConnByte(uint16_t v) { SetWord(NVRHEAD_CONNBYTE, v); }
    uint16_t GetEvent() const { return GetWord(NVRHEAD_EVENT); }
    void SetEvent(uint16_t v) { SetWord(NVRHEAD_EVENT, v); }
    uint16_t GetResult() const { return GetWord(NVRHEAD_RESULT); }
    void SetResult(uint16_t v) { SetWord(NVRHEAD_RESULT, v); }
    uint16_t GetMsgLen() const { return GetWord(NVRHEAD_MSGLEN); }

    uint8_t* GetMsgBody() { return m_abyBuf + NVRMSG_HEAD_LEN; }
    const uint8_t* GetMsgBody() const { return m_abyBuf + NVRMSG_HEAD_LEN; }
    // Length of the message on the wire (header and body).
    uint32_t GetWireLen() const { return NVRMSG_HEAD_LEN + GetMsgLen(); }
    const uint8_t* GetBuffer() const { return m_abyBuf; }

    // Copies at most kMaxBody bytes; the body and wMsglen are cleared first.
    // Each byte of the body is written once: the copy, then zeros behind it.
    void SetMsgBody(const void* body, uint32_t len) {
        if (!body) len = 0;
        if (len > kMaxBody) len = kMaxBody;
        if (len) memcpy(GetMsgBody(), body, len);
        memset(GetMsgBody() + len, 0, kMaxBody - len);
        SetWord(NVRHEAD_MSGLEN, (uint16_t)len);
    }

    // Parses a received OSP body. Shorter than the header or no body: all zero (event 0).
    // Longer than the buffer: cut to the buffer; wMsglen is what was copied less 24.
    // Returns whether the length had to be cut.
    // Every byte of the buffer is written once (the copy, then zeros behind it), so a
    // message made from a received body needs no clearing before.
    bool FromBuffer(uint32_t len, const void* data) {
        if (len < NVRMSG_HEAD_LEN || !data) {
            memset(m_abyBuf, 0, sizeof(m_abyBuf));
            return false;
        }
        bool cut = len > TotalLen;
        uint32_t n = cut ? TotalLen : len;
        memcpy(m_abyBuf, data, n);
        memset(m_abyBuf + n, 0, TotalLen - n);
        SetWord(NVRHEAD_MSGLEN, (uint16_t)(n - NVRMSG_HEAD_LEN));
        return cut;
    }

protected:
    // For the constructors that fill the whole buffer at once.
    struct TFilledLater {};
    explicit CNvrMsgT(TFilledLater) {}

private:
    uint8_t m_abyBuf[TotalLen];
};

class CNvrMsg : public CNvrMsgT<NVRMSG_MAX_LEN> {
public:
    CNvrMsg() = default;
    // The message parsed from a received OSP body, as FromBuffer gives it.
    CNvrMsg(uint32_t len, const void* data) : CNvrMsgT(TFilledLater{}) { FromBuffer(len, data); }
};
class CNvrMsgExt : public CNvrMsgT<NVRMSGEXT_MAX_LEN> {
public:
    CNvrMsgExt() = default;
    CNvrMsgExt(uint32_t len, const void* data) : CNvrMsgT(TFilledLater{}) { FromBuffer(len, data); }
    // As the base, with the console warning the extended form gives for an oversized message.
    bool FromBuffer(uint32_t len, const void* data);
};
static_assert(sizeof(CNvrMsg) == 16384, "CNvrMsg is 16,384 bytes");
static_assert(sizeof(CNvrMsgExt) == 32768, "CNvrMsgExt is 32,768 bytes");

// Length rules of received messages (the lists of events that travel in the long form).
bool NvrIsAlwaysLongEvent(uint16_t event);
bool NvrIsLongEvent(uint16_t event);      // normal routing, 16,360 bytes or more
bool NvrIsSyncLongEvent(uint16_t event);  // synchronisation routing, above 16,360 bytes

// Which form a received message of OSP length `len` takes under the normal routing:
// 0 short form, 1 extended form, -1 dropped.
int NvrNormalRouteForm(uint16_t event, uint32_t len);
// Under the synchronisation routing: 0 short form (possibly cut), 1 extended form.
int NvrSyncRouteForm(uint16_t event, uint32_t len);

#endif
