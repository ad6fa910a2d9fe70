// Rolling file logs over log4cpp: Log4cpp_Create, Log4cpp_Clean and the three writers.
#include <memory>
#include <string>

#include <log4cpp/Category.hh>
#include <log4cpp/CategoryStream.hh>
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/Priority.hh>
#include <log4cpp/RollingFileAppender.hh>

#include "scriptlog/scriptlog.h"

namespace {

constexpr const char kPattern[] = "%d [%t] %c %p - %m%n";
constexpr size_t kMaxFileSize = 0xA00000;  // 10 MiB before the file rolls over
constexpr unsigned kBackups = 50;
constexpr mode_t kFileMode = 0644;

const char* OrEmpty(const char* pchText) { return pchText != nullptr ? pchText : ""; }

// "<file>:<function>(): <line> <message>" as one event of the given priority.
void WriteLocated(void* pvLog, log4cpp::Priority::Value priority, const char* pchFile, const char* pchFunc, s32 l32Line,
                  const char* pchMsg) {
    if (pvLog == nullptr) return;
    try {
        static_cast<log4cpp::Category*>(pvLog)->getStream(priority)
            << OrEmpty(pchFile) << ":" << OrEmpty(pchFunc) << "(): " << l32Line << " " << OrEmpty(pchMsg);
    } catch (...) {  // a line that cannot be written is lost, never thrown at the caller
    }
}

}  // namespace

extern "C" {

SCRIPTLOG_API void* Log4cpp_Create(const char* pchName, const char* pchPath) {
    if (pchName == nullptr || pchPath == nullptr) return nullptr;
    try {
        auto ptLayout = std::make_unique<log4cpp::PatternLayout>();
        ptLayout->setConversionPattern(kPattern);
        auto ptAppender =
            std::make_unique<log4cpp::RollingFileAppender>(pchName, pchPath, kMaxFileSize, kBackups, true, kFileMode);
        ptAppender->setLayout(ptLayout.release());  // the appender owns its layout

        log4cpp::Category& category = log4cpp::Category::getInstance(pchName);
        category.setAdditivity(false);
        // A log created again gets its new file in place of the old one, so its lines are
        // written once and not once per creation.
        category.removeAllAppenders();
        category.addAppender(ptAppender.release());  // the category owns its appender
        category.setPriority(log4cpp::Priority::DEBUG);
        return &category;
    } catch (...) {  // nothing may leave the library as an exception
        return nullptr;
    }
}

SCRIPTLOG_API void Log4cpp_Clean(void** ppvLog) {
    if (ppvLog == nullptr || *ppvLog == nullptr) return;
    // Only this log ends: its appender is removed and its file closed. Logs of other names
    // (and other users of log4cpp in the process) keep writing.
    static_cast<log4cpp::Category*>(*ppvLog)->removeAllAppenders();
    *ppvLog = nullptr;
}

SCRIPTLOG_API void Log4cpp_print_debug(void* pvLog, const char* pchFile, const char* pchFunc, s32 l32Line,
                                       const char* pchMsg) {
    WriteLocated(pvLog, log4cpp::Priority::DEBUG, pchFile, pchFunc, l32Line, pchMsg);
}

SCRIPTLOG_API void Log4cpp_print_info(void* pvLog, const char* pchMsg) {
    if (pvLog == nullptr) return;
    try {
        static_cast<log4cpp::Category*>(pvLog)->getStream(log4cpp::Priority::INFO) << " " << OrEmpty(pchMsg);
    } catch (...) {
    }
}

SCRIPTLOG_API void Log4cpp_print_error(void* pvLog, const char* pchFile, const char* pchFunc, s32 l32Line,
                                       const char* pchMsg) {
    WriteLocated(pvLog, log4cpp::Priority::ERROR, pchFile, pchFunc, l32Line, pchMsg);
}

}  // extern "C"
