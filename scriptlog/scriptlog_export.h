// SCRIPTLOG_API: marks the exported C functions of libscriptlog.so.
#ifndef SCRIPTLOG_SCRIPTLOG_EXPORT_H
#define SCRIPTLOG_SCRIPTLOG_EXPORT_H

#if defined(SCRIPTLOG_BUILD)
#define SCRIPTLOG_API __attribute__((visibility("default")))
#else
#define SCRIPTLOG_API
#endif

#endif  // SCRIPTLOG_SCRIPTLOG_EXPORT_H
