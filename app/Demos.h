// Screens the screenshot tool can build straight onto the stage, by name, without the start
// sequence: each demo sets up what its screen needs itself.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"

class Screen;
namespace gameround {
class GameScene;
}

namespace demos {

using Build = std::function<void(platform::Runtime&)>;

// Every demo, by the name given to --demo.
const std::map<std::string, Build>& all();
// Null when no demo has that name.
const Build* find(const std::string& name);
// The names, comma-separated, for the usage text.
std::string names();

// ---- the demos that open a screen, and how each screen goes ----

// Closing ways run the screen's close(); the others remove it plainly.
enum class Way {
    CloseButton,      // a tap on the object its row names
    BackKey,          // the hardware back key, walking the back-key stack
    RemoveObject,     // Utils::removeObject
    Sweep,            // the board's removeAllCons, which closes it through closeCB
    SweptPlainly,     // the board's removeAllCons, which removes it as one of the board's screens
    SceneChange,      // the scene it stands in goes
    RemovedAncestor,  // a group it stands in is removed
};
bool closes(Way way);
const char* nameOf(Way way);

// A global flag or hook a screen leaves set on purpose when it closes by one of `by`.
struct LeftSet {
    std::string name;
    std::string why;
    std::vector<Way> by;
    std::function<bool()> isSet;
    std::function<void()> clear;
};

struct ScreenDemo {
    Build setUp;  // what the screen stands over; the picture is setUp, then open
    Build open;   // leaves the screen as the topmost screen on the stage
    std::string closeButton = {};
    std::vector<Way> ways = {};
    std::vector<LeftSet> leftSet = {};
};

// The demos of all() that open a screen, by the same names: a demo that leaves a screen on the
// stage is one of these.
const std::map<std::string, ScreenDemo>& screens();
// The topmost screen on the stage, in drawing order; null when none shows.
std::shared_ptr<Screen> topScreen(platform::Runtime& rt);

// ---- the demos, one builder each ----
void buildKit(platform::Runtime& rt);
void buildImageView(platform::Runtime& rt);  // app/DemosImageView.cpp
// A form of text boxes: a hint, a filled box, a masked password and a counter.
void buildTextBoxes(platform::Runtime& rt);
// The tabbed slide view over the slide view with its dots.
void buildSlides(platform::Runtime& rt);
// The photo crop view over a generated photo.
void buildCrop(platform::Runtime& rt);
void buildLoader(platform::Runtime& rt);     // app/DemosKit10.cpp
void buildList(platform::Runtime& rt);       // app/DemosKit10.cpp
void buildRound(platform::Runtime& rt);      // app/DemosRound.cpp: the cover
void buildChallenge(platform::Runtime& rt);  // app/DemosRound.cpp: a challenge at its sixth tick
void buildLoginSplash(platform::Runtime&rt), buildLoginStart(platform::Runtime&rt);  // DemosLogin
// The challenge demo's scene, for the round benchmark as well.
std::shared_ptr<gameround::GameScene> buildChallengeScene(platform::Runtime& rt);
void buildPlayboard(platform::Runtime& rt);  // app/DemosPlayboard.cpp
void buildStats1(platform::Runtime&rt), buildScoreCard(platform::Runtime&rt);  // app/DemosCats.cpp
void buildStats2(platform::Runtime& rt);  // app/DemosStats2.cpp
void buildGames(platform::Runtime& rt);   // app/DemosGames.cpp: a locked board, menu open

// ---- the screen demos, each file's own ----
using ScreenDemos = std::map<std::string, ScreenDemo>;
// The base screen, its "Error" dialog and its top tool tip (app/Demos.cpp); the alert box
// (app/DemosKit10.cpp).
ScreenDemos kitScreens(), alertScreens();
// The e-mail log-in form, its recovery pop-up, the sign-up form, its checks, its e-mail
// question, its photo-source pop-up and its country picker (app/DemosForms.cpp).
ScreenDemos formScreens();
ScreenDemos loginScreens();     // app/DemosLogin.cpp: the connect screen
ScreenDemos notsScreens();      // app/DemosNots.cpp: the notifications tab, the tutorial
ScreenDemos popUpScreens();     // app/DemosEvents.cpp: the element pop-up
ScreenDemos categoryScreens();  // app/DemosCats.cpp: the category choice
// The board's connect hint, "better than your friends", boost hint and urge-update screen
// (app/DemosPlayboard.cpp).
ScreenDemos boardScreens();

}  // namespace demos
