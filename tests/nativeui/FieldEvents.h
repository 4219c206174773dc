// Records a field's events as "began", "editing:<text>", "submitted", "ended".
#pragma once

#include <string>
#include <vector>

#include "platform/device/NativeUI.h"

struct FieldEvents {
    std::vector<std::string> seen;
    // Replaces whatever listener the field had. The closure holds a plain pointer to this
    // recorder, so the recorder must outlive every event the field can send.
    void attach(const platform::TextFieldPtr& f) {
        f->userInput = [this](const platform::TextInputEvent& e) {
            std::string s = platform::textInputPhaseName(e.phase);
            if (e.phase == platform::TextInputPhase::Editing) s += ":" + e.text;
            seen.push_back(s);
        };
    }
};
