// The built-in debug commands "help" and "printlevel". Their texts are GBK-encoded, as the
// rest of the system's console output; the UTF-8 reading is given beside each.
#include <cstring>
#include <string>
#include <strings.h>

#include "osbase/env_global.h"

namespace osbase {

// 显示本帮助
const char kHelpCmdHelp[] = "\xcf\xd4\xca\xbe\xb1\xbe\xb0\xef\xd6\xfa";
// 设置打印过滤等级。参数格式: [{err|warn|info} {on|off}]
const char kPrintLevelCmdHelp[] =
    "\xc9\xe8\xd6\xc3\xb4\xf2\xd3\xa1\xb9\xfd\xc2\xcb\xb5\xc8\xbc\xb6\xa1\xa3"
    "\xb2\xce\xca\xfd\xb8\xf1\xca\xbd: [{err|warn|info} {on|off}]";

namespace {

constexpr const char kCmdListTitle[] = "\xc3\xfc\xc1\xee\xc1\xd0\xb1\xed:\n\n";  // 命令列表:
constexpr const char kOn[] = "\xb4\xf2\xbf\xaa";                                 // 打开
constexpr const char kOff[] = "\xb9\xd8\xb1\xd5";                                // 关闭
constexpr const char kErrState[] =
    "\xb4\xed\xce\xf3\xbc\xb6\xb1\xf0(ERR)\xb4\xf2\xd3\xa1%s.\n";  // 错误级别(ERR)打印%s.
constexpr const char kWarnState[] =
    "\xbe\xaf\xb8\xe6\xbc\xb6\xb1\xf0(WARN)\xb4\xf2\xd3\xa1%s.\n";  // 警告级别(WARN)打印%s.
constexpr const char kInfoState[] =
    "\xd0\xc5\xcf\xa2\xbc\xb6\xb1\xf0(INFO)\xb4\xf2\xd3\xa1%s.\n";  // 信息级别(INFO)打印%s.
constexpr const char kCmdState[] =
    "\xb5\xf7\xca\xd4\xbc\xb6\xb1\xf0(CMDPRINT)\xb4\xf2\xbf\xaa.\n";  // 调试级别(CMDPRINT)打开.
constexpr const char kBadArgCount[] = "\xc3\xfc\xc1\xee\xb8\xf1\xca\xbd\xb2\xbb\xd5\xfd\xc8\xb7.\n";  // 命令格式不正确.
constexpr const char kBadArgs[] = "\xc3\xfc\xc1\xee\xb8\xf1\xca\xbd\xb4\xed\xce\xf3.\n";  // 命令格式错误.

constexpr size_t kNameColumns = 20;
constexpr size_t kHelpColumns = 58;

void Print(const std::string& strText) { AVPrintf(AV_PRINT_CMD, nullptr, 0, nullptr, "%s", strText.c_str()); }

// Prints one table entry: the name in 20 columns, the help text in lines of at most 58
// bytes continued in column 20. A GBK two-byte character is never split across lines.
void PrintEntry(const std::string& strName, const std::string& strHelp) {
    std::string strLine = strName;  // "%-20s"
    if (strLine.size() < kNameColumns) strLine.append(kNameColumns - strLine.size(), ' ');
    if (strHelp.empty()) {  // no line break: the next entry follows on this line
        Print(strLine);
        return;
    }
    size_t pos = 0;
    const size_t size = strHelp.size();
    while (pos < size) {
        size_t cols = 0;
        bool bLeadByte = false;
        while (pos < size) {
            unsigned char ch = static_cast<unsigned char>(strHelp[pos]);
            if (ch == '\n') {
                ++pos;
                break;
            }
            strLine += static_cast<char>(ch);
            ++pos;
            bLeadByte = ch >= 0x80 ? !bLeadByte : false;
            if (++cols == kHelpColumns) {
                if (bLeadByte && pos < size && strHelp[pos] != '\n') strLine += strHelp[pos++];
                break;
            }
        }
        if (pos < size) {
            strLine += '\n';
            Print(strLine);
            strLine.assign(kNameColumns, ' ');
        }
    }
    strLine += '\n';
    Print(strLine);
}

}  // namespace

s32 HelpCmd(s32 /*l32Argc*/, char* /*apchArgv*/[]) {
    Print(kCmdListTitle);
    Env().ForEachCmd([](const std::string& strName, const TAVCmd& tCmd) { PrintEntry(strName, tCmd.strHelp); });
    Print("\n");
    return 1;
}

s32 PrintLevelCmd(s32 l32Argc, char* apchArgv[]) {
    CEnvGlobal& env = Env();
    if (l32Argc == 0) {
        u32 u32Mask = env.PrintMask();
        AVPrintf(AV_PRINT_CMD, nullptr, 0, nullptr, kErrState, (u32Mask & AV_PRINT_ERR) ? kOn : kOff);
        AVPrintf(AV_PRINT_CMD, nullptr, 0, nullptr, kWarnState, (u32Mask & AV_PRINT_WARN) ? kOn : kOff);
        AVPrintf(AV_PRINT_CMD, nullptr, 0, nullptr, kInfoState, (u32Mask & AV_PRINT_INFO) ? kOn : kOff);
        Print(kCmdState);
        return 1;
    }
    if (l32Argc != 2 || apchArgv == nullptr || apchArgv[0] == nullptr || apchArgv[1] == nullptr) {
        Print(kBadArgCount);
        return 0;
    }
    static constexpr struct {
        const char* pchName;
        u32 u32Bit;
    } kLevels[] = {{"err", AV_PRINT_ERR}, {"warn", AV_PRINT_WARN}, {"info", AV_PRINT_INFO}};
    for (const auto& level : kLevels) {
        if (strcasecmp(apchArgv[0], level.pchName) != 0) continue;
        CEnvLock tLock(env.GetLock());
        if (strcasecmp(apchArgv[1], "on") == 0) {
            env.SetPrintMask(env.PrintMask() | level.u32Bit);
        } else if (strcasecmp(apchArgv[1], "off") == 0) {
            env.SetPrintMask(env.PrintMask() & ~level.u32Bit);
        } else {
            Print(kBadArgs);
        }
        return 1;
    }
    Print(kBadArgs);
    return 1;
}

}  // namespace osbase
