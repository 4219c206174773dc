/*
 * Keeps one process-wide set of recording services and plugs it into the platform's global
 * setters. Installing fills the set anew, and removing clears it and turns outside name lookup
 * back on.
 */
#include "tests/support/TestServices.h"

#include "platform/net/Http.h"

using namespace platform;

namespace testing_support {

namespace {
TestServices& current() {
    static TestServices s;
    return s;
}
}  // namespace

TestServices& installTestServices() {
    // The same object each time, so references to it stay good across a restart, but the services
    // inside are replaced.
    TestServices& s = current();
    http::setLookUpOutsideNames(false);
    s.credentials = std::make_shared<MemoryCredentialStore>();
    s.audio = std::make_shared<RecordingAudio>();
    s.push = std::make_shared<RecordingPush>();
    s.analytics = std::make_shared<RecordingAnalytics>();
    s.social = std::make_shared<RecordingSocialSdk>();
    s.mat = std::make_shared<RecordingMATHandler>();
    s.image = std::make_shared<RecordingImageHandler>();
    setCredentials(s.credentials);
    setAudio(s.audio);
    setPush(s.push);
    setAnalytics(s.analytics);
    setSocialSdk(s.social);
    setMATHandler(s.mat);
    setImageHandler(s.image);
    return s;
}

TestServices& testServices() {
    return current();
}

void removeTestServices() {
    setCredentials(nullptr);
    setAudio(nullptr);
    setPush(nullptr);
    setAnalytics(nullptr);
    setSocialSdk(nullptr);
    useDesktopBridges();
    http::setLookUpOutsideNames(true);
    // Drops only this set's shares; a test that copied a pointer keeps its recorder.
    current() = TestServices{};
}

}  // namespace testing_support
