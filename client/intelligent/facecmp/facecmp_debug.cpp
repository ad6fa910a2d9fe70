// Debug commands of the face-comparison client for the telnet shell. Each runs one
// operation, prints its outcome on the shell's screen and returns 0 on success, 1 on
// failure. They must not run while a face view uses the client.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/intelligent/facecmp/facecmp_client.h"
#include "platform/osp/osp.h"

namespace {

using Arg = intptr_t;
const char* Text(Arg a) { return reinterpret_cast<const char*>(a); }

// The commands print on the shell's screen, not into the log files.
constexpr BOOL32 kOnScreen = 1;
constexpr BOOL32 kNotInLog = 0;
constexpr float kDebugThreshold = 0.7f;
// The NVR of `testputinall`: the setting CORVANE_FACE_TEST_NVR, else this private address.
constexpr const char* kTestNvrAddress = "192.168.0.100";
constexpr const char* kTestSharePath = "share\\{5B0E7A3C-2F1D-4C8E-9A6B-3D7F1E2C4A90}\\";

template <size_t N>
void Put(char (&field)[N], const char* text) {
    snprintf(field, N, "%s", text);
}

void PrintRecord(const TFaceImageInfo& i) {
    OspPrintf(kOnScreen, kNotInLog,
              "dwImageId:%d,szFeaName:%s,time:%d,PersonName:%s,PersonAge:%d,PersonSex:%d,PersonAddress:%s,"
              "PersonJob:%s,PersonPhoneNum:%s,title1:%s data1:%s title2:%s data2:%s title3:%s data3:%s title4:%s "
              "data4:%s \n\n",
              int(i.dwImageId), i.szFeaName, int(i.time), i.PersonName, i.PersonAge, i.PersonSex, i.PersonAddress,
              i.PersonJob, i.PersonPhoneNum, i.title1, i.data1, i.title2, i.data2, i.title3, i.data3, i.title4,
              i.data4);
}

Arg Outcome(bool ok, const char* op, uint32_t code) {
    if (ok)
        OspPrintf(kOnScreen, kNotInLog, "%s success \n", op);
    else
        OspPrintf(kOnScreen, kNotInLog, "%s failed!  error:%d \n", op, int(code));
    return ok ? 0 : 1;
}

Arg testcreatlib(Arg name, Arg folder, Arg, Arg, Arg, Arg, Arg, Arg, Arg, Arg) {
    uint32_t code = 0;
    const bool ok = NvrFacematchCreatImageLib(Text(name), Text(folder), &code);
    return Outcome(ok, "NvrFacematchCreatImageLib", code);
}

Arg testquerylib(Arg, Arg, Arg, Arg, Arg, Arg, Arg, Arg, Arg, Arg) {
    static TFeaLibList list;
    uint32_t code = 0;
    if (!NvrFacematchQueryImageLib(&list, &code)) {
        OspPrintf(kOnScreen, kNotInLog, "NvrFacematchQueryImageLib failed!  error:%d \n", int(code));
        return 1;
    }
    OspPrintf(kOnScreen, kNotInLog, "NvrFacematchQueryImageLib success total:%d\n", int(list.dwCount));
    for (uint32_t i = 0; i < list.dwCount; ++i) {
        const TFeaLibInfo& e = list.info[i];
        OspPrintf(kOnScreen, kNotInLog, "dwId:%d,szFeaName:%s,szFeaPath:%s time:%d alias:%s\n", int(e.dwId),
                  e.szFeaName, e.szFeaPath, int(e.time), e.alias);
    }
    return 0;
}

Arg testdeletelib(Arg name, Arg folder, Arg, Arg, Arg, Arg, Arg, Arg, Arg, Arg) {
    // Only a library of the list: the command deletes the files its arguments name.
    static TFeaLibList list;
    uint32_t code = 0;
    bool listed = false;
    if (Text(name) && Text(folder) && NvrFacematchQueryImageLib(&list, &code))
        for (uint32_t i = 0; i < list.dwCount && !listed; ++i)
            listed =
                strcmp(list.info[i].szFeaName, Text(name)) == 0 && strcmp(list.info[i].szFeaPath, Text(folder)) == 0;
    if (!listed) code = FC_ERR_NO_LIBRARY;
    const bool ok = listed && NvrFacematchDeleteImageLib(Text(folder), Text(name), &code);
    return Outcome(ok, "NvrFacematchDeleteImageLib", code);
}

Arg testputin(Arg path, Arg lib, Arg, Arg, Arg, Arg, Arg, Arg, Arg, Arg) {
    static TFaceImageInfo info;
    info = TFaceImageInfo{};
    if (Text(path)) Put(info.szFeaName, Text(path));
    uint32_t code = 0;
    const bool ok = NvrFacematchPutImageInfoInLib(info, uint32_t(lib), &code);
    return Outcome(ok, "NvrFacematchPutImageInfoInLib", code);
}

Arg testcompare(Arg path, Arg lib, Arg, Arg, Arg, Arg, Arg, Arg, Arg, Arg) {
    static TFaceCompareResult result;
    result = TFaceCompareResult{};
    uint32_t code = 0;
    TFaceCompareInput in{Text(path) ? Text(path) : "", uint32_t(lib), kDebugThreshold};
    if (!NvrFacematchImageCompareWithLib(in, &result, &code)) {
        OspPrintf(kOnScreen, kNotInLog, "NvrFacematchImageCompareWithLib failed!  error:%d \n", int(code));
        return 1;
    }
    OspPrintf(kOnScreen, kNotInLog, "VerScore:%f,Verified:%d \n", double(result.VerScore), int(result.Verified));
    PrintRecord(result.info);
    return 0;
}

Arg testqueryimage(Arg lib, Arg, Arg, Arg, Arg, Arg, Arg, Arg, Arg, Arg) {
    static TFaceImageList list;
    uint32_t code = 0;
    if (!NvrFacematchQueryImageInfoOfImageLib(uint32_t(lib), &list, &code)) {
        OspPrintf(kOnScreen, kNotInLog, "NvrFacematchQueryImageInfoOfImageLib failed!  error:%d \n", int(code));
        return 1;
    }
    OspPrintf(kOnScreen, kNotInLog, "NvrFacematchQueryImageInfoOfImageLib success total:%d\n", int(list.dwCount));
    for (uint32_t i = 0; i < list.dwCount; ++i) PrintRecord(list.info[i]);
    OspPrintf(kOnScreen, kNotInLog, "\n");
    return 0;
}

Arg testdeleteimage(Arg lib, Arg image, Arg, Arg, Arg, Arg, Arg, Arg, Arg, Arg) {
    uint32_t code = 0;
    const bool ok = NvrFacematchDeleteImageInfoOfImageLib(uint32_t(image), uint32_t(lib), &code);
    return Outcome(ok, "NvrFacematchDeleteImageInfoOfImageLib", code);
}

Arg testputinall(Arg path, Arg lib, Arg, Arg, Arg, Arg, Arg, Arg, Arg, Arg) {
    static TFaceLibPutParam p;
    p = TFaceLibPutParam{};
    const char* nvr = getenv("CORVANE_FACE_TEST_NVR");
    Put(p.nvrAddress, nvr && *nvr ? nvr : kTestNvrAddress);
    Put(p.sambaPath, kTestSharePath);
    if (Text(path)) Put(p.info.szFeaName, Text(path));
    p.info.PersonSex = 1;
    p.info.PersonAge = 24;
    Put(p.info.PersonName, "test person");
    Put(p.info.PersonId, "110101199001011234");
    Put(p.info.PersonAddress, "test address");
    Put(p.info.PersonPhoneNum, "13800000000");
    Put(p.info.PersonJob, "tester");
    Put(p.info.title1, "title one");
    Put(p.info.data1, "data one");
    Put(p.info.title2, "title two");
    Put(p.info.data2, "data two");
    Put(p.info.title3, "title three");
    Put(p.info.data3, "data three");
    uint32_t code = 0;
    OspPrintf(kOnScreen, kNotInLog, "111111111\n");
    if (!NvrFacematchSaveImageToSambaAndPutInLib(p, uint32_t(lib), &code)) {
        OspPrintf(kOnScreen, kNotInLog, "NvrFacematchPutBatchImageInfoInLib error! nErrorCode:%d\n", int(code));
        return 1;
    }
    OspPrintf(kOnScreen, kNotInLog, "2222222\n");
    OspPrintf(kOnScreen, kNotInLog, "NvrFacematchPutBatchImageInfoInLib success! \n");
    return 0;
}

struct DebugCommand {
    const char* name;
    TOspCmdFunc func;
    const char* usage;
};
constexpr DebugCommand kCommands[] = {
    {"testcreatlib", testcreatlib, "create a face library: name, folder"},
    {"testquerylib", testquerylib, "list the face libraries"},
    {"testdeletelib", testdeletelib, "delete a listed face library: name, folder"},
    {"testputin", testputin, "enrol a picture: path, library number"},
    {"testcompare", testcompare, "compare a picture with a library: path, library number"},
    {"testqueryimage", testqueryimage, "list a library's images: library number"},
    {"testdeleteimage", testdeleteimage, "remove an image: library number, image number"},
    {"testputinall", testputinall, "enrol a picture through the test NVR's share: path, library number"},
};

}  // namespace

void NvrFacematchRegisterDebugCommands() {
    static const bool registered = [] {
        for (const DebugCommand& c : kCommands) OspRegCommand(c.name, c.func, c.usage);
        return true;
    }();
    (void)registered;
}
