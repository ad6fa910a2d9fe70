#include "camsdk/cgi/cgi_live.h"

#include <arpa/inet.h>

#include <cstring>

#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/cgi/xml_rw.h"

namespace camsdk {
namespace cgivideo {

namespace {

bool OneNumber(const char* element, const char* child, uint32_t value, const char* path, char* pBlock, size_t cap,
               const std::string& auc) {
    if (value == 0) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, element);
    if (!e) return false;
    AddNode_U32(value, doc, e, child);
    return FinishRequest(doc, path, pBlock, cap);
}

std::string StreamPath(const TIpcStreamId& id) {
    return "//vxsapi//video//" + std::to_string(id.channel) + "//rtspinfo//" + std::to_string(LoadNum(&id.stream, 2));
}

TXmlNode* AddPlain(CCamXml& doc, const char* name) {
    TXmlNode* root = doc.Root("contentroot");
    return root ? doc.AddElement(root, name) : nullptr;
}

}  // namespace

TAudioIds ReadAudioSources(const char* szSourceReply) {
    TAudioIds ids;
    CCamXml doc;
    if (!szSourceReply || !doc.Parse(ReplyBody(szSourceReply))) return ids;
    const TXmlNode* info = doc.Root();
    if (!info || std::string(info->name(), info->name_size()) != "audiosourelistinfo") return ids;
    int selected = 2;
    for (const TXmlNode* c = info->first_node(); c; c = c->next_sibling()) {
        const std::string name(c->name(), c->name_size());
        if (name == "select") {
            const TXmlNode* n = c->first_node();
            if (n && n->type() == rapidxml::node_element && std::string(n->name(), n->name_size()) == "name") {
                const std::string t = CCamXml::Text(n);
                selected = t == "LINE-IN" ? 0 : t == "MIC-IN" ? 1 : 2;
            }
        }
        if (c == info->first_node() || name != "list") continue;
        for (const TXmlNode* t = c->first_node(); t && std::string(t->name(), t->name_size()) == "type";
             t = t->next_sibling()) {
            const auto* a = t->first_attribute();
            if (!a || std::string(a->name(), a->name_size()) != "name") continue;
            const std::string source(a->value(), a->value_size());
            if (source == "LINE-IN" && selected == 0) {
                for (const TXmlNode* id = t->first_node(); id && std::string(id->name(), id->name_size()) == "id";
                     id = id->next_sibling()) {
                    const uint32_t v = uint32_t(atoi(CCamXml::Text(id).c_str()));
                    if (ids.id1 == 0)
                        ids.id1 = v;
                    else
                        ids.id2 = v;
                }
            } else if (source == "MIC-IN" && selected == 1) {
                const TXmlNode* id = t->first_node();
                if (id && std::string(id->name(), id->name_size()) == "id")
                    ids.id1 = uint32_t(atoi(CCamXml::Text(id).c_str()));
            }
        }
    }
    return ids;
}

bool Build_SendXml_StartRealPlay(const TIpcRealPlayParam* pRec, const char* szSourceReply, char* pBlock, size_t cap,
                                 const std::string& auc, int* pCount) {
    if (!pRec || !szSourceReply) return false;
    const TAudioIds ids = ReadAudioSources(szSourceReply);
    const int count = ids.count();
    if (pCount) *pCount = count;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "videoplayparam");
    if (!e) return false;
    AddNode_U32(pRec->videosource, doc, e, "videosouce");
    AddNode_U32(pRec->videostreamchn, doc, e, "videostreamchn");
    in_addr local{};
    memcpy(&local.s_addr, &pRec->localip, 4);
    char dotted[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &local, dotted, sizeof dotted);
    AddNode_Str(dotted, doc, e, "localip");
    AddNode_U32(LoadNum(&pRec->rtpvideoport, 2), doc, e, "rtpvideoport");
    AddNode_U32(LoadNum(&pRec->rtcpvideoport, 2), doc, e, "rtcpvideoport");
    AddNode_Str(FieldText(pRec->trastype, sizeof pRec->trastype).c_str(), doc, e, "trastype");
    AddNode_Str("auto", doc, e, "audiostreamtype");
    TXmlNode* list = doc.AddElement(e, "audioportlist");
    doc.AddAttr(list, "size", std::to_string(count));
    const uint16_t rtp = uint16_t(LoadNum(&pRec->rtpaudioport, 2)), rtcp = uint16_t(LoadNum(&pRec->rtcpaudioport, 2));
    for (int i = 0; i < count; ++i) {
        TXmlNode* chn = doc.AddElement(list, "chn");
        doc.AddAttr(chn, "id", std::to_string(i == 0 ? (ids.id1 ? ids.id1 : ids.id2) : ids.id2));
        AddNode_U32(uint16_t(rtp + 2 * i), doc, chn, "rtpaudioport");
        AddNode_U32(uint16_t(rtcp + 2 * i), doc, chn, "rtcpaudioport");
    }
    AddNode_Str(count ? FieldText(pRec->streamtype, sizeof pRec->streamtype).c_str() : "video", doc, e, "streamtype");
    return FinishRequest(doc, "//vxsapi//video//startplay", pBlock, cap);
}

bool Analvze_StartRealPlay(const char* szReply, TIpcRealPlayResult* pRes, int count, uint32_t* pPlayId,
                           uint32_t* pSize) {
    if (pRes) memset(pRes, 0, sizeof *pRes);
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "videoplayresult");
    if (!e) return false;
    uint32_t id = 0;
    Analvze_XmlU32(e, &id, "playid");
    if (pPlayId) *pPlayId = id;
    uint16_t v = 0;
    Analvze_XmlU16(e, &v, "rtcpvideoport");
    if (pRes) StoreNum(&pRes->rtcpvideoport, 2, v);
    const TXmlNode* chn = CCamXml::Child(CCamXml::Child(e, "audioportlist"), "chn");
    for (int i = 0; chn && i < count; ++i, chn = chn->next_sibling()) {
        v = 0;
        Analvze_XmlU16(chn, &v, "rtcpaudioport");
        if (pRes) StoreNum(&pRes->rtcpaudioport, 2, v);
    }
    if (pSize) *pSize = sizeof(TIpcRealPlayResult);
    return true;
}

bool Build_SendXml_StopRealPlay(uint32_t playId, char* pBlock, size_t cap, const std::string& auc) {
    return OneNumber("videostopparam", "playid", playId, "//vxsapi//video//stopplay", pBlock, cap, auc);
}

bool Build_SendXml_SendKeyFrame(uint32_t playId, char* pBlock, size_t cap, const std::string& auc) {
    return OneNumber("keyframequrparam", "playid", playId, "//vxsapi//video//keyframequr", pBlock, cap, auc);
}

bool Build_SendXml_GetRtspUrl(const TIpcStreamId* pId, bool shortPath, char* pBlock, size_t cap,
                              const std::string& auc) {
    if (!pId) return false;
    CCamXml doc;
    if (!doc.Parse(auc)) return false;
    TXmlNode* e = AddPlain(doc, "videortspparam");
    if (!e) return false;
    AddNode_Str("true", doc, e, "cgi_metadata");
    return FinishRequest(doc, shortPath ? "//vxsapi//video//rtspinfo" : StreamPath(*pId).c_str(), pBlock, cap);
}

bool Build_SendXml_GetVideoInfo(const TIpcStreamId* pId, uint32_t mode, const char* szSourceReply, bool newCgi,
                                uint8_t* pSecondAudio, char* pBlock, size_t cap, const std::string& auc) {
    if (!pId || !szSourceReply) return false;
    if (pSecondAudio) *pSecondAudio = 0;
    const TAudioIds ids = ReadAudioSources(szSourceReply);
    if (mode != 1) return true;
    CCamXml doc;
    if (!doc.Parse(auc)) return false;
    if (newCgi) {
        TXmlNode* e = AddPlain(doc, "videortspparam");
        if (!e) return false;
        if (ids.count()) {
            TXmlNode* list = doc.AddElement(e, "audioportlist");
            doc.AddAttr(list, "size", std::to_string(ids.count()));
            if (ids.id1) AddNode_U32(ids.id1, doc, list, "chnid");
            if (ids.id2) {
                AddNode_U32(ids.id2, doc, list, "chnid");
                if (pSecondAudio) *pSecondAudio = 1;
            }
        }
    }
    return FinishRequest(doc, StreamPath(*pId).c_str(), pBlock, cap);
}

bool Analvze_GetRtspUrl(const char* szReply, TIpcRtspInfo* pInfo, uint8_t secondAudio, uint32_t* pSize) {
    if (!pInfo) return false;
    memset(pInfo, 0, sizeof *pInfo);
    if (!szReply) return false;
    const std::string body(ReplyBody(szReply).substr(0, 511));
    CCamXml doc;
    TXmlNode* e = doc.Parse(body) ? doc.Root("videortspinfo") : nullptr;
    if (!e) return false;
    uint16_t port = 0;
    Analvze_XmlU16(e, &port, "port");
    StoreNum(&pInfo->port, 2, port);
    pInfo->secondaudio = secondAudio;
    // The URL as the camera wrote it, entities and all.
    const size_t open = body.find("<url>");
    const size_t close = open == std::string::npos ? open : body.find("</url>", open);
    if (close == std::string::npos || close == open + 5 || close - open - 5 > 259) return false;
    memcpy(pInfo->url, body.data() + open + 5, close - open - 5);
    if (pSize) *pSize = sizeof *pInfo;
    return true;
}

uint32_t Build_SendXml_StartVoiceCall(const char* szPrepareReply, uint32_t streamKind, TIpcCallPort* pPort,
                                      uint32_t* pSize, char* pBlock, size_t cap, const std::string& auc) {
    static const char* const kKinds[] = {"rtp_udp", "rtp_tcp", "rtsp_tcp", "rtsp_udp"};
    if (streamKind > 3) return 0;
    CCamXml reply;
    TXmlNode* info = ReplyElement(reply, szPrepareReply, "callportinfo");
    if (!info) return 0;
    TIpcCallPort port;
    memset(&port, 0, sizeof port);
    const TField f[] = {CAMSDK_FIELD(TIpcCallPort, id, "id", Num), CAMSDK_FIELD(TIpcCallPort, rtp, "rtp", Num),
                        CAMSDK_FIELD(TIpcCallPort, rtsp, "rtsp", Num),
                        CAMSDK_FIELD(TIpcCallPort, streamtype, "streamtype", Str)};
    ReadFields(info, &port, Fields(f));
    if (pPort) memcpy(pPort, &port, sizeof port);
    if (pSize) *pSize = sizeof port;
    const uint32_t id = LoadNum(&port.id, 4);
    if (id == 0) return 0;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "callstartinfo");
    if (!e) return 0;
    AddNode_U32(id, doc, e, "id");
    AddNode_Str(kKinds[streamKind], doc, e, "streamtype");
    return FinishRequest(doc, "//vxsapi//video//call//start", pBlock, cap) ? id : 0;
}

bool Build_SendXml_StopVoiceCall(uint32_t callId, char* pBlock, size_t cap, const std::string& auc) {
    return OneNumber("callstopinfo", "id", callId, "//vxsapi//video//call//stop", pBlock, cap, auc);
}

bool Analvze_VoiceCallState(const char* szReply, uint8_t* pState, uint32_t* pSize) {
    if (!pState || !szReply) return false;
    *pState = 0;
    CCamXml doc;
    TXmlNode* e = ReplyElement(doc, szReply, "callstateinfo");
    if (!e) return false;
    Analvze_XmlBool(e, pState, "enable");
    if (pSize) *pSize = 1;
    return true;
}

bool Analvze_GetVideoVolume(const char* szReply, TIpcVolume* pRec, uint32_t* pSize) {
    CCamXml doc;
    TXmlNode* e = ClearAndFind(doc, szReply, "volumeinfo", pRec);
    if (!e) return false;
    Analvze_XmlBool(e, &pRec->enableaudio, "enableaudio");
    Analvze_XmlU8(e, &pRec->volume, "volume");
    if (pSize) *pSize = 2;
    return true;
}

bool Build_SendXml_SetVideoVolume(const TIpcVolume* pRec, char* pBlock, size_t cap, const std::string& auc) {
    if (!pRec) return false;
    CCamXml doc;
    TXmlNode* e = BeginBody(doc, auc, "volumeinfo");
    if (!e) return false;
    AddNode_Bool(doc, "enableaudio", e, pRec->enableaudio);
    AddNode_U32(pRec->volume, doc, e, "volume");
    return FinishRequest(doc, "//vxsapi//video//volume", pBlock, cap);
}

}  // namespace cgivideo
}  // namespace camsdk
