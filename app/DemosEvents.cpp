// The element pop-up of a mission event, built from a fixture element list over a white page.
#include "app/Demos.h"
#include "platform/core/Display.h"
#include "playboard/PopUp.h"
#include "shell/base/Globals.h"
#include "shell/base/UserEvent.h"

using namespace platform;

namespace demos {

namespace {

// Builds the elements as JSON, wraps them in an event and hands that to the pop-up. Order runs
// from 0 to 6 without gaps, in step with the position in the array.
void openPopUp(Runtime&) {
    // The first text element gives its colour twice, and the two must agree: #FDAD1A is 253, 173,
    // 26, the same as its RgbColor. Text is a string in the captions but the number 2 in the
    // element of Type 4. The progress stands at 2 of 5, so the bar is neither empty nor full.
    rec::Json list =
        rec::Json::array({{{"Order", 0}, {"Type", 9}},
                          {{"Order", 1},
                           {"Type", 1},
                           {"Text", "Mission accomplished!"},
                           {"FontType", "2"},
                           {"FontSize", 24},
                           {"RgbColor", {{"R", 253}, {"G", 173}, {"B", 26}}},
                           {"FontColor", "#FDAD1A"}},
                          {{"Order", 2},
                           {"Type", 2},
                           {"Text", "Win 2 games in a row\nto unlock the next level"},
                           {"FontType", "1"},
                           {"FontSize", 16},
                           {"RgbColor", {{"R", 255}, {"G", 255}, {"B", 255}}}},
                          {{"Order", 3}, {"Type", 4}, {"Text", 2}},
                          {{"Order", 4}, {"Type", 5}, {"Progress", {{"Total", 5}, {"Current", 2}}}},
                          {{"Order", 5}, {"Type", 8}},
                          {{"Order", 6},
                           {"Type", 3},
                           {"Text", "Next mission"},
                           {"FontType", "2"},
                           {"FontSize", 18},
                           {"ActionType", 1}}});
    // Message holds the element list as JSON text, not as a nested array, so it is serialised
    // here. The two enum values likewise go through wire() to get the form the event record
    // carries.
    UserEvent event(rec::Json{{"Id", 1},
                              {"EventType", wire(EventPlaceType::Mission)},
                              {"EventActionType", wire(EventType::NewMission)},
                              {"Code", "WIN_GAMES"},
                              {"Message", platform::toJsonText(list)}});
    PopUP::New(event, true, {});
}

}  // namespace

ScreenDemos popUpScreens() {
    using enum Way;
    ScreenDemos d;
    // The set-up draws a plain white page and neither signs in a player nor resets the globals, so
    // the pop-up has no other screen beneath it.
    d["popup"] = {[](Runtime& rt) {
                      auto page =
                          newRect(&rt.topLevel(), 0, 0, rt.contentWidth(), rt.contentHeight());
                      page->setFillColor(255, 255, 255);
                  },
                  openPopUp,
                  "popUpClose",
                  {CloseButton, BackKey, RemoveObject, SweptPlainly}};
    return d;
}

}  // namespace demos
