// The scripted and recording services every test runtime starts with.
#pragma once

#include <memory>

#include "platform/store/Credentials.h"
#include "platform/testing/RecordingAnalytics.h"
#include "platform/testing/RecordingAudio.h"
#include "platform/testing/RecordingBridges.h"
#include "platform/testing/RecordingPush.h"
#include "platform/testing/RecordingSocialSdk.h"

namespace testing_support {

struct TestServices {
    std::shared_ptr<platform::MemoryCredentialStore> credentials;
    std::shared_ptr<platform::RecordingAudio> audio;
    std::shared_ptr<platform::RecordingPush> push;
    std::shared_ptr<platform::RecordingAnalytics> analytics;
    std::shared_ptr<platform::RecordingSocialSdk> social;
    // Set to null (platform::setMATHandler(nullptr)) to run without the bridge.
    std::shared_ptr<platform::RecordingMATHandler> mat;
    std::shared_ptr<platform::RecordingImageHandler> image;
};

// Installs fresh ones; the test runtime does this when it starts.
TestServices& installTestServices();
// The ones installed last.
TestServices& testServices();
// Back to the real services (the test runtime does this when it ends).
void removeTestServices();

}  // namespace testing_support
