// Screens the screenshot tool can build straight onto the stage, by name, without the start
// sequence: each demo sets up what its screen needs itself.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Runtime.h"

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

// ---- the demos, one builder each ----
void buildKit(platform::Runtime& rt);
// The base screen: navigation bar, white page, a filled scroller and the balance header.
void buildBaseScreen(platform::Runtime& rt);
// The "Error" dialog over a base screen.
void buildErrors(platform::Runtime& rt);
// The top tool tip over a base screen.
void buildTooltip(platform::Runtime& rt);
void buildImageView(platform::Runtime& rt);  // app/DemosImageView.cpp
// A form of text boxes: a hint, a filled box, a masked password and a counter.
void buildTextBoxes(platform::Runtime& rt);
// The tabbed slide view over the slide view with its dots.
void buildSlides(platform::Runtime& rt);
// The photo crop view over a generated photo.
void buildCrop(platform::Runtime& rt);
// The modal kit and the list view.
void buildAlert(platform::Runtime& rt);
void buildLoader(platform::Runtime& rt);
void buildList(platform::Runtime& rt);
void buildRound(platform::Runtime& rt);      // app/DemosRound.cpp: the cover
void buildChallenge(platform::Runtime& rt);  // app/DemosRound.cpp: a challenge at its sixth tick
void buildPopUp(platform::Runtime& rt);      // app/DemosEvents.cpp: the element pop-up
// The challenge demo's scene, for the round benchmark as well.
std::shared_ptr<gameround::GameScene> buildChallengeScene(platform::Runtime& rt);
// The start forms (app/DemosForms.cpp): the log-in form, its recovery pane and pop-up, the sign-up
// form, its checks, its e-mail question and its photo-source pop-up.
void buildLoginForm(platform::Runtime& rt);
void buildRecoveryPane(platform::Runtime& rt);
void buildRecoveryReply(platform::Runtime& rt);
void buildSignUpForm(platform::Runtime& rt);
void buildSignUpChecks(platform::Runtime& rt);
void buildEmailQuestion(platform::Runtime& rt);
void buildPhotoSource(platform::Runtime& rt);
void buildLoginSplash(platform::Runtime&rt), buildLoginStart(platform::Runtime&rt),
    buildConnect(platform::Runtime&rt);  // app/DemosLogin.cpp
void buildNots(platform::Runtime&rt), buildNotsEmpty(platform::Runtime&rt),
    buildTutorial(platform::Runtime&rt);     // app/DemosNots.cpp
void buildPlayboard(platform::Runtime& rt);  // app/DemosPlayboard.cpp
void buildCategories(platform::Runtime&rt), buildStats1(platform::Runtime&rt),
    buildScoreCard(platform::Runtime&rt);  // app/DemosCats.cpp

void buildStats2(platform::Runtime& rt);  // app/DemosStats2.cpp
void buildGames(platform::Runtime& rt);   // app/DemosGames.cpp: a locked board, menu open

}  // namespace demos
