// A scripted world for a play window's voice call, whose sending goes to `sender` when set.
#pragma once

#include <functional>
#include <vector>

#include "client/liveview/pane_voice_call.h"

// Lets voice-call code run with no NVR, encoder or dialogs behind it: flags and return codes set
// beforehand choose the answers, while vectors and counters keep the requests for later checks. A
// request is recorded before its answer is worked out, so a refused start still appears in
// `starts`. Clearing `nvr` makes CallState return null; otherwise one `state` serves whatever
// instance is passed.
struct FakeCallEnv : ICallEnv {
    TNvrCallState state;
    bool nvr = true, talks = true, right = true, answer = true, encoder = true, waiting = false;
    int startRc = 0, stopRc = 0;
    std::vector<TNcCallRec> starts, stops;
    std::vector<uint32_t> asked;
    std::vector<std::string> texts, tips;
    int encoders = 0, encoderStops = 0, mapStops = 0, waiters = 0;
    std::vector<bool> looks;
    std::function<int(const TNcCallRec&)> sendStart, sendStop;

    TNvrCallState* CallState(uint16_t) override { return nvr ? &state : nullptr; }
    bool DeviceTalks(uint16_t, uint8_t) override { return talks; }
    bool CheckTalkRight(uint16_t, uint8_t, uint8_t) override { return right; }
    int StartSend(uint16_t, const TNcCallRec& c) override {
        starts.push_back(c);
        // A set `sendStart` replaces `startRc` altogether; the record is already in `starts` when
        // the callback runs.
        return sendStart ? sendStart(c) : startRc;
    }
    int StopSend(uint16_t, const TNcCallRec& c) override {
        stops.push_back(c);
        return sendStop ? sendStop(c) : stopRc;
    }
    bool StartEncoder(uint16_t, uint8_t, uint8_t) override {
        encoders++;
        return encoder;
    }
    void StopEncoder() override { encoderStops++; }
    std::vector<int> encoderVolumes;
    void SetEncoderVolume(uint8_t v) override { encoderVolumes.push_back(v); }
    void StopMapCall(uint16_t) override { mapStops++; }
    bool BroadcastWaiting() override { return waiting; }
    void AddBroadcastWaiter(void*) override { waiters++; }
    bool Ask(CTextNo text) override {
        asked.push_back(text.Number());
        return answer;
    }
    void ShowText(const std::string& t) override { texts.push_back(t); }
    void ShowTip(const std::string& t) override { tips.push_back(t); }
    // Text 12 becomes "T12" and error 5 becomes "E5", so checks need no language table.
    std::string LangText(CTextNo t) override { return "T" + std::to_string(t.Number()); }
    std::string ErrorText(uint32_t c) override { return "E" + std::to_string(c); }
    void CallButtonLook(bool calling) override { looks.push_back(calling); }
};
