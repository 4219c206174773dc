// The busy list screen the frame and window benchmarks draw: 60 rows of a picture, a name, a
// line of detail and a button, in a scroll area masked by a white rectangle.
#pragma once

#include <cstdio>
#include <string>

#include "platform/core/Display.h"
#include "platform/core/Runtime.h"

namespace bench {

// Resident memory of this process, from /proc.
inline double residentMB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4096.0 / 1e6;
}


inline platform::GroupPtr buildBusyScreen(platform::Runtime& rt) {
    using namespace platform;
    auto bg = newRect(&rt.topLevel(), 0, 0, 320, 568);
    bg->setFillColor(240, 240, 240);
    auto view = newGroup(&rt.topLevel());
    view->y = 60;
    view->setMask("Images/Test/mask-white.png");
    view->maskScaleX = 320 / 100.0, view->maskScaleY = 480 / 100.0;
    view->maskX = 160, view->maskY = 240;
    auto content = newGroup(view.get());
    for (int i = 0; i < 60; ++i) {
        auto row = newGroup(content.get());
        row->y = i * 64;
        auto pic = newImageRect(row.get(), "Images/Test/icon.png", 48, 48);
        pic->x = 8, pic->y = 8;
        auto name =
            newText(row.get(), "Player " + std::to_string(i + 1), 64, 10, "MyriadPro-Bold", 16);
        name->setTextColor(30, 30, 30);
        auto detail = newText(row.get(), "Round " + std::to_string(i % 7 + 1) + " · שלום 42", 64,
                              34, "MyriadPro-Regular", 12);
        detail->setTextColor(90, 90, 90);
        auto button = newImageRect(row.get(), "Images/Test/button.png", 80, 32);
        button->x = 232, button->y = 16;
    }
    return content;
}

}  // namespace bench
