// Configuration XML, parameter changes, and the table, text and version exports.
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "scriptlog/scriptlog.h"
#include "synopsis/motionscan/vs_handle.h"
#include "synopsis/motionscan/vs_md5.h"
#include "synopsis/motionscan/vs_xml.h"
#include "base/build_stamp.h"

namespace {

// Turns configuration XML into the parameter structs of MotCutOpen and MotCutSetParam, so that the
// XML calls end in the same code as the struct calls, and offers small calls that read or set
// values on an open handle. Parsing fills a local struct first, and the open or set call runs only
// once that has succeeded. MotCutSetParam prepares the output and picks the mode while the handle
// has no valid directory; after that it may move the output to another directory, and it compares
// the split data and the detection version with the stored ones. The exports check their pointers
// before they use them.
const char* const kModule = "vs_extra";

// Both macros take pchFunc from the scope they are used in, so a function that logs must declare
// it. The parsing helpers set it to the exported call they work for.
#define LOG_ERR(...) AVPrintf(1, kModule, __LINE__, pchFunc, __VA_ARGS__)
#define LOG_INFO(...) AVPrintf(4, kModule, __LINE__, pchFunc, __VA_ARGS__)

// Ties a parameter name in the XML to the l32 field it fills, through a pointer to member: a
// further integer parameter needs only a table row.
struct TParaName {
    const char* pchName;
    l32 TOAExtraParam::*pField;
};

// The spelling here is the file format. Names are compared with case, so "SkipFrameNum" would not
// match the third row.
const TParaName kLabel1[] = {
    {"ProcessWidth", &TOAExtraParam::l32ProcessWidth},
    {"ProcessHeight", &TOAExtraParam::l32ProcessHeight},
    {"SKipFrameNum", &TOAExtraParam::l32SkipFrameNums},
    {"IsSavePicBuf", &TOAExtraParam::l32IsSavePicBuf},
    {"MaxPicReportNumPerSecond", &TOAExtraParam::l32MaxPicReportNumPerSecond},
    {"MaxPicBufSize", &TOAExtraParam::l32MaxPicBufSize},
    {"MinBestPicWidth", &TOAExtraParam::l32BestImgMinW},
    {"MinBestPicHeight", &TOAExtraParam::l32BestImgMinH},
};
const TParaName kLabel2[] = {{"Sensitive", &TOAExtraParam::l32Sensitive}};

// Reads the "parainfo" children of one label into the record. 0 or MOTCUT_ERR_PARAM.
template <size_t N>
u32 ReadLabel(void* pvLabel, const TParaName (&names)[N], TOAExtraParam* p) {
    const char* pchFunc = "MotCutXMLOpen";
    void* info = XMLGetFirstChildElement(pvLabel, "parainfo");
    if (!info) {
        LOG_ERR("XMLGetFirstChildElement parainfo failed.\n");
        return MOTCUT_ERR_PARAM;
    }
    // Siblings of any name are walked, and those that are not "parainfo" are passed over. An entry
    // without "val" fails the whole configuration.
    for (; info; info = XMLGetNextSiblingElement(info)) {
        const char* en = XMLGetEleName(info);
        if (!en || strcmp(en, "parainfo") != 0) continue;
        void* val = XMLGetFirstChildElement(info, "val");
        if (!val) {
            LOG_ERR("XMLGetFirstChildElement parainfo val failed.\n");
            return MOTCUT_ERR_PARAM;
        }
        const char* name = XMLGetElementAttributes8(info, "name");
        // Set to 0 again for each entry, so that no value is carried over from the entry before.
        l32 v = 0;
        XMLGetElementAttributel32(val, "value", &v);
        // A name found in no row is ignored without an error. Of two entries with the same name,
        // the later one wins.
        for (const auto& n : names)
            if (name && strcmp(name, n.pchName) == 0) p->*n.pField = v;
    }
    return 0;
}

// Regions: each "roi" shape's "point" children, in order, are one polygon; the shapes read
// become the region count.
u32 ReadShapes(void* pvRoot, TOAExtraParam* p) {
    const char* pchFunc = "MotCutXMLOpen";
    for (void* s = XMLGetFirstChildElement(pvRoot, "shape"); s; s = XMLGetNextSiblingElement(s)) {
        const char* en = XMLGetEleName(s);
        if (!en || strcmp(en, "shape") != 0) continue;
        void* pt = XMLGetFirstChildElement(s, "point");
        if (!pt) {
            // This test comes before the one on "useatt", so a shape without points ends the scan
            // whatever its use. The regions read before it stay, and the result is still success.
            LOG_INFO("Set No ROI\n");
            break;
        }
        const char* use = XMLGetElementAttributes8(s, "useatt");
        if (!use || strcmp(use, "roi") != 0) continue;
        // Tested before the count goes up, which keeps the index below inside atROI. The count
        // must start at 0, as it does in the fresh record of MotCutXMLOpen.
        if (p->l32ROINum >= MOTCUT_MAX_ROI) {
            LOG_ERR("ptVSExtraParam->l32ROINum[%d] < 0 || ptVSExtraParam->l32ROINum[%d] < %d\n", p->l32ROINum + 1,
                    p->l32ROINum + 1, MOTCUT_MAX_ROI);
            return MOTCUT_ERR_PARAM;
        }
        // The region is counted before its points are read. If a point then fails, the half-filled
        // record is dropped with the caller's local struct.
        TVSRoi& roi = p->atROI[p->l32ROINum++];
        roi.l32Type = 0;
        for (; pt; pt = XMLGetNextSiblingElement(pt)) {
            const char* pn = XMLGetEleName(pt);
            if (!pn || strcmp(pn, "point") != 0) continue;
            if (roi.l32PointNum >= MOTCUT_MAX_ROI_POINTS) {
                LOG_ERR("ROI point number exceeds %d\n", MOTCUT_MAX_ROI_POINTS);
                return MOTCUT_ERR_PARAM;
            }
            f32 x = 0, y = 0;
            XMLGetElementAttributef32(pt, "x", &x);
            XMLGetElementAttributef32(pt, "y", &y);
            // Points are fractions of the picture, so width and height must already be in the
            // record. With a width of 1920, x = 0.5 gives 960, and x = 0.3333 gives 639.9, which
            // the cast cuts to 639.
            const double fx = double(p->l32Width) * x, fy = double(p->l32Height) * y;
            // out-of-range fractions are refused by the region check
            TVSPoint& v = roi.atPoint[roi.l32PointNum++];
            // The bounds keep the cast to l32 defined. A NaN fails both comparisons and so becomes
            // -1 as well.
            v.l32X = fx > -1e9 && fx < 1e9 ? l32(fx) : -1;
            v.l32Y = fy > -1e9 && fy < 1e9 ? l32(fy) : -1;
        }
    }
    return 0;
}

// Fills the record from the document root down. A wrong algorithm or video type and a missing
// "videoinfo" are errors, while a missing "para" or "label" is only logged: the call then succeeds
// and those parameters keep the values the caller's record came with.
u32 ParseConfig(const char* pchXml, TOAExtraParam* p) {
    const char* pchFunc = "MotCutXMLOpen";
    TVSXmlDoc doc;
    void* root = VSParseRoot(&doc, pchXml, "ivsconfiginfo", pchFunc);
    if (!root) return MOTCUT_ERR_PARAM;
    l32 alg = 0;
    XMLGetElementAttributel32(root, "algtype", &alg);
    if (alg != 7001) {
        LOG_ERR("l32AlgType[%d] isnot clipdigest_v300 ver[%d]\n", alg, 7001);
        return MOTCUT_ERR_PARAM;
    }
    void* video = XMLGetFirstChildElement(root, "videoinfo");
    if (!video) {
        LOG_ERR("XMLGetFirstChildElement videoinfo failed.\n");
        return MOTCUT_ERR_PARAM;
    }
    l32 vt = 0;
    XMLGetElementAttributel32(video, "videotype", &vt);
    if (vt != 1) {
        LOG_ERR("videotype[%d] is not default[%d]\n", vt, 1);
        return MOTCUT_ERR_PARAM;
    }
    XMLGetElementAttributel32(video, "width", &p->l32Width);
    XMLGetElementAttributel32(video, "height", &p->l32Height);
    // Has to follow the reading of width and height, which scale the region points.
    if (u32 rc = ReadShapes(root, p)) return rc;
    void* para = XMLGetFirstChildElement(root, "para");
    if (!para) {
        LOG_ERR("XMLGetFirstChildElement para failed.\n");
        return 0;
    }
    void* label = XMLGetFirstChildElement(para, "label");
    if (!label) {
        LOG_ERR("XMLGetFirstChildElement label failed.\n");
        return 0;
    }
    // Starts at 1, since vt was checked above, and lives outside the loop: where the attribute
    // reader leaves it untouched, a label takes the number of the label before it, and the first
    // one counts as label 1.
    l32 index = vt;
    for (; label; label = XMLGetNextSiblingElement(label)) {
        const char* en = XMLGetEleName(label);
        if (!en || strcmp(en, "label") != 0) continue;
        XMLGetElementAttributel32(label, "index", &index);
        u32 rc = 0;
        // Labels with another index are skipped without an error.
        if (index == 1)
            rc = ReadLabel(label, kLabel1, p);
        else if (index == 2)
            rc = ReadLabel(label, kLabel2, p);
        if (rc) return rc;
    }
    return 0;
}

// Brings a directory field into the form the rest relies on: forward slashes and one at the end,
// so that names can be appended directly. "out\a" becomes "out/a/", and an empty field becomes
// "/". strnlen is needed because a field filled to its last byte has no terminator.
std::string Normalise(const char* pch, size_t n) {
    std::string d(pch, strnlen(pch, n));
    std::replace(d.begin(), d.end(), '\\', '/');
    if (d.empty() || d.back() != '/') d += '/';
    return d;
}

}  // namespace

MOTCUT_API u32 MotCutXMLOpen(void** ppvHandle, const char* pchXml) {
    const char* pchFunc = "MotCutXMLOpen";
    if (!ppvHandle || !pchXml) {
        LOG_ERR("VSExtraXMLOpen Param Error:[%p, %p]\n", static_cast<void*>(ppvHandle),
                static_cast<const void*>(pchXml));
        return MOTCUT_ERR_PARAM;
    }
    // The braces matter: ReadShapes counts on from the region and point counts it finds here, and
    // parameters absent from the XML keep these initial values.
    TOAExtraParam p{};
    p.u32StructSize = sizeof p;
    if (u32 rc = ParseConfig(pchXml, &p)) return rc;
    return MotCutOpen(ppvHandle, &p);
}

// Works in two ways, told apart by l32DataDirValid: a first call stores the split data, prepares
// the output and picks the mode, and a later one can only change the directory. The checks ahead
// of that branch do not write to the handle, so a call refused there leaves it as it was.
MOTCUT_API u32 MotCutSetParam(void* pvHandle, const TOAExtraSetParam* ptParam) {
    const char* pchFunc = "MotCutSetParam";
    auto* h = static_cast<TVSHandle*>(pvHandle);
    if (!h || !ptParam) {
        LOG_ERR("VSExtraSetParam Param Error\n");
        return MOTCUT_ERR_PARAM;
    }
    if (ptParam->u32StructSize != sizeof(TOAExtraSetParam)) {
        LOG_ERR("ptVSExtraSetParam->u32StructSize(%d) != sizeof(TOAExtraSetParam)(%d)\n", int(ptParam->u32StructSize),
                int(sizeof(TOAExtraSetParam)));
        return MOTCUT_ERR_PARAM;
    }
    const std::string dir = Normalise(ptParam->as8DataDir, sizeof ptParam->as8DataDir);
    const std::string prefix(ptParam->as8FilePrefix, strnlen(ptParam->as8FilePrefix, sizeof ptParam->as8FilePrefix));
    LOG_INFO("DataDir:%s\n", dir.c_str());
    LOG_INFO("Perfix:%s\n", prefix.c_str());
    // Besides existing, the directory must be readable and writable for this process.
    if (access(dir.c_str(), R_OK | W_OK) != 0) {
        LOG_ERR("DataDir[%s] does not exist!\n", dir.c_str());
        return MOTCUT_ERR_PARAM;
    }
    if (prefix.empty()) {
        LOG_ERR("FilePrefix[%s] is empty!\n", prefix.c_str());
        return MOTCUT_ERR_PARAM;
    }
    TVSFile& f = h->tFile;
    const TMotCutSplitInfo* si = ptParam->ptSplitInfo;
    if (si && si->u32StructSize != sizeof(TMotCutSplitInfo)) {
        LOG_ERR("ptSplitInfo->u32StructSize[%d] != sizeof(TMotCutSplitInfo)[%d]\n", int(si->u32StructSize),
                int(sizeof(TMotCutSplitInfo)));
        return MOTCUT_ERR_PARAM;
    }
    if (!f.l32DataDirValid) {
        // The split data is copied by value, so the caller's struct need not outlive the call, and
        // later calls are compared with this copy. Objects and reports count from the same start:
        // with l32ObjStartID 500 both counters begin at 500.
        if (si) {
            f.tSplitInfo = *si;
            f.u32TaskID = si->u32TaskID;
            f.l32SplitID = si->l32SplitID;
            h->l32NextObjID = si->l32ObjStartID;
            h->l32NextReportID = si->l32ObjStartID;
        }
        if (u32 rc = VSPrepareOutput(h, dir, prefix)) {
            LOG_ERR(rc == VS_ERR_FILE ? "VSExtraSetParam： File Open Error\n" : "VSExtraSetParam:VSNewTmpDir Error!\n");
            // The mode is chosen only by a call whose output is ready: a later call may still
            // pick the own mode, whose background model is kept until then.
            return MOTCUT_ERR_PROCESS;
        }
        if (const l32* pv = ptParam->pl32ExtraVer) {
            // Guided mode: detections come with every frame; no worker, no picture buffer.
            h->l32ExtDet = 1;
            // The number itself is kept, not the pointer; later calls must bring the same one.
            h->l32ExtVer = *pv;
            h->l32IsSavePicBuf = 0;
            // The background model's worker ends, and the model goes with it: the frame
            // difference of this mode does not use it.
            VSBgGmm2C3Close(h->ptGmm);
            // Cleared so that the closed model cannot be used or closed a second time through the
            // handle.
            h->ptGmm = nullptr;
        } else {
            h->l32ExtDet = 0;
        }
        return 0;
    }
    // Both sides are normalised text, so "out" and "out/" do not count as a change. The prefix is
    // taken over only together with a new directory.
    if (dir != f.strDataDir) {
        // A task id other than 0 marks a split task, which has to stay in its first directory.
        if (f.u32TaskID != 0) {
            LOG_ERR("TaskID[%u]: Split extra task can't change dir\n", f.u32TaskID);
            return MOTCUT_ERR_PARAM;
        }
        // Copied before strDataDir is overwritten, because one of the two marker directories below
        // is made in the old place.
        const std::string oldDir = f.strDataDir;
        f.strDataDir = dir;
        f.strPrefix = prefix;
        f.l32DirChanged = 1;
        std::memset(f.au8DirID, 0, sizeof f.au8DirID);
        // The id is made from the new directory and prefix, so it must follow their assignment and
        // come before the marker names. vTmp serves only as scratch memory here.
        VSGenerate2ParaUUID(f.au8DirID, 16, h->vTmp.data(), l32(h->vTmp.size()), dir.data(), l32(dir.size()),
                            prefix.data(), l32(prefix.size()));
        const std::string id = VSHexText(f.au8DirID, 16);
        // Both markers carry the same id, which ties the two places together: the old directory
        // gets "bd_", the id and the part number, the new one "fd_", the id and the size tag. For
        // part 3 the old one's name ends in "_ef3".
        VSMakeDir(oldDir + "bd_" + id + "_ef" + std::to_string(f.l32PartNo));
        VSMakeDir(dir + "fd_" + id + VSSizeTag(h));
    }
    // Compared byte for byte with the stored copy. A null pointer skips the test, so a later call
    // need not repeat the split data.
    if (si && std::memcmp(si, &f.tSplitInfo, sizeof *si) != 0) {
        LOG_ERR("SplitInfo is not equal to the first time\n");
        return MOTCUT_ERR_PARAM;
    }
    if (ptParam->pl32ExtraVer && *ptParam->pl32ExtraVer != h->l32ExtVer) {
        LOG_ERR("ExtraVer is not equal to the first time\n");
        return MOTCUT_ERR_PARAM;
    }
    return 0;
}

MOTCUT_API u32 MotCutXMLSetParam(void* pvHandle, const char* pchXml) {
    const char* pchFunc = "MotCutXMLSetParam";
    if (!pvHandle || !pchXml) {
        LOG_ERR("VSExtraXMLSetParam Param Error:[%p, %p]\n", pvHandle, static_cast<const void*>(pchXml));
        return MOTCUT_ERR_PARAM;
    }
    TVSXmlDoc doc;
    void* root = VSParseRoot(&doc, pchXml, "VSExtraXMLSetParam", pchFunc);
    if (!root) return MOTCUT_ERR_PARAM;
    // Starting from empty fields matters, because the texts below are copied without their
    // terminator and end at the zero bytes already there.
    TOAExtraSetParam p{};
    p.u32StructSize = sizeof p;
    void* d = XMLGetFirstChildElement(root, "DataDir");
    if (!d) {
        LOG_ERR("XMLGetFirstChildElement DataDir failed.\n");
        return MOTCUT_ERR_PARAM;
    }
    // A text longer than the field is cut to its size and then fills it without a terminator,
    // which the strnlen in MotCutSetParam allows for. An element without text leaves the field
    // empty.
    if (const char* t = XMLGetElementText(d)) std::memcpy(p.as8DataDir, t, std::min(strlen(t), sizeof p.as8DataDir));
    void* pre = XMLGetFirstChildElement(root, "Perfix");
    if (!pre) {
        LOG_ERR("XMLGetFirstChildElement Perfix failed.\n");
        return MOTCUT_ERR_PARAM;
    }
    if (const char* t = XMLGetElementText(pre))
        std::memcpy(p.as8FilePrefix, t, std::min(strlen(t), sizeof p.as8FilePrefix));
    // A memory address written into the text can never be trusted: these are refused.
    if (XMLGetFirstChildElement(root, "SplitInfo")) {
        LOG_ERR("XMLGet SplitInfo failed.\n");
        return MOTCUT_ERR_PARAM;
    }
    if (XMLGetFirstChildElement(root, "ExtraVer")) {
        LOG_ERR("XMLGet ExtraVer failed.\n");
        return MOTCUT_ERR_PARAM;
    }
    // As both elements are refused above, ptSplitInfo and pl32ExtraVer stay null here: a first
    // call made through XML picks the own mode.
    return MotCutSetParam(pvHandle, &p);
}

MOTCUT_API u32 MotCutFuncPtr(TMotCutFuncPtr* ptTable) {
    const char* pchFunc = "MotCutFuncPtr";
    if (!ptTable) {
        LOG_ERR("VSExtraFuncPtr Param Error\n");
        return MOTCUT_ERR_PARAM;
    }
    // The caller sets the size beforehand. A table laid out differently is refused before anything
    // is written, as the assignments below could otherwise run past its end.
    if (ptTable->u32StructSize != sizeof(TMotCutFuncPtr)) {
        LOG_ERR("VSExtraFuncPtr size[%d] err[%d]!\n", int(sizeof(TMotCutFuncPtr)), int(ptTable->u32StructSize));
        return MOTCUT_ERR_PARAM;
    }
    ptTable->pfXMLOpen = MotCutXMLOpen;
    ptTable->pfOpen = MotCutOpen;
    ptTable->pfSetParam = MotCutSetParam;
    ptTable->pfXMLSetParam = MotCutXMLSetParam;
    ptTable->pfPreProcess = MotCutPreProcess;
    ptTable->pfProcess = MotCutProcess;
    ptTable->pfGetRemainsRst = MotCutGetRemainsRst;
    ptTable->pfClose = MotCutClose;
    // The fields from here on are plain void pointers, so the caller must cast each one back to
    // the exact function type before calling it.
    ptTable->pfDebug = reinterpret_cast<void*>(MotCutDebug);
    ptTable->pfGetVersion = reinterpret_cast<void*>(MotCutGetVersion);
    ptTable->pfSplitXMLOpen = reinterpret_cast<void*>(MotCutSplitXMLOpen);
    ptTable->pfSplitOpen = reinterpret_cast<void*>(MotCutSplitOpen);
    ptTable->pfSplitProcess = reinterpret_cast<void*>(MotCutSplitProcess);
    ptTable->pfSplitClose = reinterpret_cast<void*>(MotCutSplitClose);
    ptTable->pfCombine = reinterpret_cast<void*>(MotCutCombine);
    LOG_INFO("Open[0x%p],XMLOpen[0x%p],SetParam[0x%p],XMLSetParam[0x%p]\n", reinterpret_cast<void*>(ptTable->pfOpen),
             reinterpret_cast<void*>(ptTable->pfXMLOpen), reinterpret_cast<void*>(ptTable->pfSetParam),
             reinterpret_cast<void*>(ptTable->pfXMLSetParam));
    LOG_INFO("PreProcess[0x%p],Process[0x%p],GetRemainsRst[0x%p],Close[0x%p]\n",
             reinterpret_cast<void*>(ptTable->pfPreProcess), reinterpret_cast<void*>(ptTable->pfProcess),
             reinterpret_cast<void*>(ptTable->pfGetRemainsRst), reinterpret_cast<void*>(ptTable->pfClose));
    LOG_INFO("Debug[0x%p], Ver[0x%p]\n", ptTable->pfDebug, ptTable->pfGetVersion);
    LOG_INFO("SplitXMLOpen[0x%p],SplitOpen[0x%p], SplitProcess[0x%p], SplitClose[0x%p], Combine[0x%p]\n",
             ptTable->pfSplitXMLOpen, ptTable->pfSplitOpen, ptTable->pfSplitProcess, ptTable->pfSplitClose,
             ptTable->pfCombine);
    return 0;
}

MOTCUT_API u32 MotCutAnalyzeErrCode(void* pvBuffer, l32 l32BufLen, u32 u32Code) {
    const char* pchFunc = "MotCutAnalyzeErrCode";
    if (!pvBuffer) {
        LOG_ERR("pvBuffer is null\n");
    } else if (l32BufLen < 1500) {
        LOG_ERR("pvBuffer too short[%d]\n", l32BufLen);
    } else {
        // The whole buffer is cleared, so the caller finds an empty string in it; the code itself
        // goes only to the log.
        std::memset(pvBuffer, 0, size_t(l32BufLen));
        LOG_ERR("Input ErrCode[0x%x] error\n", u32Code);
    }
    return MOTCUT_ERR_PARAM;
}

MOTCUT_API u32 MotCutGetVersion(void* pvBuffer, l32 l32BufLen, l32* pl32Len) {
    const char* pchFunc = "MotCutGetVersion";
    if (!pvBuffer) {
        LOG_ERR("pvBuffer is NULL!\n");
        return MOTCUT_ERR_PARAM;
    }
    if (!pl32Len) {
        LOG_ERR("pl32VerLen is NULL!\n");
        return MOTCUT_ERR_PARAM;
    }
    // Refuses negative lengths too, before the cast to size_t. The length given back is snprintf's
    // result, which does not count the terminator.
    if (l32BufLen < 1500) {
        LOG_ERR("pvBuffer too short[%d]\n", l32BufLen);
        return MOTCUT_ERR_PARAM;
    }
    *pl32Len = snprintf(static_cast<char*>(pvBuffer), size_t(l32BufLen),
                        "Version: clipdigest_v300.Extra.%s, Compile time: %s %s\n", VS_PROCESS_TAG, BuildStampDate(),
                        BuildStampTime());
    return 0;
}

namespace {

// The help text of the debug call, kept in UTF-8 here and printed in the GBK code page.
const char* const kDebugHelp =
    "\n"
    "======================debug高级参数设置说明===========================\n"
    "\n"
    "参数字符串格式为： [参数名]=[值]  【注：参数字符串不能含空格，不区分大小写】\n"
    "参数名                   意义                          可设置值\n"
    "GetDebugInfo            是否打印调试信息              非负整数\n"
    "另:参数字符串可增加帮助信息输出，命令为 -h\n"
    "\n"
    "注：可设置上述列出的任意个参数，同时设置多个参数时，可采用任意符号【除空格外】相连\n"
    "示例1：GetDebugInfo=1,-h\n"
    "若重复设置，则第一个为有效参数：如GetDebugInfo=1,GetDebugInfo=0,则对应调试参数值为1\n"
    "=========================================================================\n"
    "\n";

void PrintDebugHelp() {
    // Twice the UTF-8 length is ample: a Chinese character takes three bytes in UTF-8 and two in
    // GBK, and ASCII stays at one.
    std::string out(strlen(kDebugHelp) * 2, '\0');
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == iconv_t(-1)) return;
    // iconv takes a non-const pointer but only moves it along; the text is not written to.
    char* in = const_cast<char*>(kDebugHelp);
    size_t inLeft = strlen(kDebugHelp), outLeft = out.size();
    char* o = out.data();
    const size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
    // Closed before the result is looked at, so that the descriptor is released on failure too.
    iconv_close(cd);
    if (rc == size_t(-1)) return;
    // outLeft is what iconv did not use: of a 1000-byte buffer with 700 left, 300 bytes are kept.
    out.resize(out.size() - outLeft);
    AVPrintf(4, kModule, __LINE__, "Help", "%s", out.c_str());
}

}  // namespace

// Takes settings as one text and lowers its case in place, so pchParam must point to writable
// memory. "GetDebugInfo=2,-h" becomes "getdebuginfo=2,-h", sets level 2 and prints the help.
MOTCUT_API u32 MotCutDebug(void* pvHandle, char* pchParam) {
    const char* pchFunc = "MotCutDebug";
    if (!pvHandle || !pchParam) {
        LOG_ERR("The Point Is NULL!\n");
        PrintDebugHelp();
        return MOTCUT_ERR_PARAM;
    }
    for (char* c = pchParam; *c; ++c)
        if (*c >= 'A' && *c <= 'Z') *c = char(*c - 'A' + 'a');
    // strstr finds the first occurrence anywhere in the text, which is why the first of repeated
    // settings counts. Without the key, even for "-h" alone, the help is printed, the level stays
    // and an error is returned.
    const char* key = strstr(pchParam, "getdebuginfo=");
    if (!key) {
        PrintDebugHelp();
        return MOTCUT_ERR_PROCESS;
    }
    int level = 0;
    // A value that is not a number, as in "getdebuginfo=on", gives level 0.
    if (sscanf(key, "getdebuginfo=%d", &level) != 1) level = 0;
    static_cast<TVSHandle*>(pvHandle)->l32DebugLevel = level;
    if (strstr(pchParam, "-h")) PrintDebugHelp();
    return 0;
}

// pvSize is untyped but must point to an l32. The 64-bit byte count is capped, not wrapped:
// 3221225472 bytes are given as 2147483647.
MOTCUT_API u32 MotCutGetMemSize(void* pvHandle, void* pvSize) {
    const char* pchFunc = "MotCutGetMemSize";
    if (!pvHandle) {
        LOG_ERR("pvVSExtraHandle is NULL\n");
        return MOTCUT_ERR_PARAM;
    }
    if (!pvSize) {
        LOG_ERR("pl32ExtraMemSize is NULL\n");
        return MOTCUT_ERR_PARAM;
    }
    const s64 b = static_cast<TVSHandle*>(pvHandle)->s64Bytes;
    *static_cast<l32*>(pvSize) = l32(std::min<s64>(b, 0x7FFFFFFF));
    return 0;
}

MOTCUT_API u32 MotCutGetStatus(void* pvHandle, TOAExtraGetStatusOut* ptOut) {
    const char* pchFunc = "MotCutGetStatus";
    if (!pvHandle || !ptOut) {
        LOG_ERR("(pvVSExtraHandle = NULL) || (ptVSExtraGetStatusOut = NULL)\n");
        return MOTCUT_ERR_PARAM;
    }
    // The caller must set the size before the call; a struct of another layout is refused before
    // any field is written.
    if (ptOut->u32StructSize != sizeof(TOAExtraGetStatusOut)) {
        LOG_ERR("ptVSExtraGetStatusOut->u32StructSize(%d) != sizeof(TOAExtraGetStatusOut)(%d)\n",
                int(ptOut->u32StructSize), int(sizeof(TOAExtraGetStatusOut)));
        return MOTCUT_ERR_PARAM;
    }
    const auto* h = static_cast<const TVSHandle*>(pvHandle);
    ptOut->l32ProcFrameNum = h->l32FrameCnt;
    // Kept best pictures and, with the picture buffer, the frame that waits for its analysis.
    ptOut->l32HeldImgNum = l32(h->vPicStore.size()) + (h->ptHeldCandFrame ? 1 : 0) + (h->ptHeldNewFrame ? 1 : 0);
    ptOut->l32ObjTotalNum = h->l32ReportedTotal;
    ptOut->l32SaveWidth = h->l32SaveW;
    ptOut->l32SaveHeight = h->l32SaveH;
    ptOut->l32ImgWidth = h->l32Width;
    ptOut->l32ImgHeight = h->l32Height;
    ptOut->f32AvgProcTime = 0;
    // Before the first frame the average stays 0, which avoids a division by zero.
    if (h->l32FrameCnt > 0) {
        const f32 r = f32(double(h->u64ProcNs) / 1e6 / double(h->l32FrameCnt));
        // Nanoseconds have become milliseconds per frame, and the cast cuts them to three decimals
        // instead of rounding: 1234567890 ns over 100 frames is 12.3457 ms, then 12345, and 12.345
        // is reported.
        const u32 u = u32(r * 1000.0f);
        ptOut->f32AvgProcTime = f32(u) / 1000.0f;
    }
    return 0;
}
