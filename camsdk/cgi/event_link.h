// The alarm linkage block every event setting carries, read from and written to the
// "linkmodes" and "otherlinkmode" children of the event's (or rule's) element.
#ifndef CAMSDK_CGI_EVENT_LINK_H
#define CAMSDK_CGI_EVENT_LINK_H

#include "camsdk/cgi/cam_xml.h"
#include "camsdk/cgi/cgi_event_settings.h"

namespace camsdk {
namespace cgievent {

// The variants: which flags travel, in which order, and where the PTZ link sits.
enum class ELinkKind { Motion, Shield, Rule, AlarmIn, Exception };

void ReadAlarmLink(const TXmlNode* parent, TIpcAlarmLink* link, ELinkKind kind);
void WriteAlarmLink(CCamXml& doc, TXmlNode* parent, const TIpcAlarmLink& link, ELinkKind kind);

// Points as elements holding "x" and "y".
void ReadPoint(const TXmlNode* n, TIpcPoint* p);
void WritePoint(CCamXml& doc, TXmlNode* parent, const char* name, const TIpcPoint& p);

}  // namespace cgievent
}  // namespace camsdk

#endif
