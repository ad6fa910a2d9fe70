// Marks the functions libcamsdk.so exports; everything else stays hidden.
#ifndef CAMSDK_CAMSDK_EXPORT_H
#define CAMSDK_CAMSDK_EXPORT_H
#define CAMSDK_API extern "C" __attribute__((visibility("default")))
#endif
