// The person data of a face picture as the face views show it.
#pragma once

#include <cstdint>
#include <string>

struct TFacePerson {
    uint32_t imageId = 0;        // 0: no picture in this slot
    uint32_t gatheringTime = 0;  // seconds since 1970, UTC
    std::string path, name, idNumber, address, phone, job;
    int32_t sex = 0;  // 1 male, 2 female, other unknown
    int32_t age = 0;  // 0 unknown
    struct TCustom {
        std::string title, value;
    } custom[4];
};

// The result of comparing one capture with a library.
struct TFaceMatch {
    float similarity = 0.f;
    bool verified = false;
    TFacePerson person;
};
