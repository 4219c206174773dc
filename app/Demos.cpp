/*
 * Builds named demo pictures straight onto the stage and keeps the tables through which they are
 * looked up. The screen demos come from several functions whose maps are merged into one; the full
 * table wraps each of them as set-up followed by opening, next to the plain builders, so that a
 * caller of find() runs either kind the same way. Both tables are built on first use and then stay
 * unchanged. An opening step receives no pointer from its set-up: where it needs the screen
 * beneath, it walks the stage for the topmost one.
 */
#include "app/Demos.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <memory>

#include "platform/core/Display.h"
#include "platform/core/Paths.h"
#include "platform/device/NativeUI.h"
#include "platform/widget/ScrollView.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/CropperView.h"
#include "shell/kit/NavigationView.h"
#include "shell/kit/NewSlideView.h"
#include "shell/kit/NumberAnimations.h"
#include "shell/kit/SlideView.h"
#include "shell/kit/TextBoxesComponent.h"
#include "shell/kit/TopToolTip.h"
#include "shell/kit/UIUtils.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace demos {

// The map is a function-local static filled by a lambda that runs once, on the first call, so the
// references and pointers handed out stay valid for the rest of the run.
const std::map<std::string, ScreenDemo>& screens() {
    static const std::map<std::string, ScreenDemo> d = [] {
        std::map<std::string, ScreenDemo> all;
        // merge() moves over only the names not yet present. If two parts used the same name, the
        // earlier part in this list would win and the later demo would be dropped without notice,
        // so names must be unique across the parts.
        for (auto part : {kitScreens, alertScreens, formScreens, loginScreens, notsScreens,
                          popUpScreens, categoryScreens, boardScreens})
            all.merge(part());
        return all;
    }();
    return d;
}

const std::map<std::string, Build>& all() {
    static const std::map<std::string, Build> d = [] {
        std::map<std::string, Build> all = {
            {"empty", [](Runtime&) {}},
            {"crop", buildCrop},
            {"imageview", buildImageView},
            {"kit", buildKit},
            {"list", buildList},
            {"loader", buildLoader},
            {"slides", buildSlides},
            {"textboxes", buildTextBoxes},
            {"round", buildRound},
            {"challenge", buildChallenge},
            {"loginsplash", buildLoginSplash},
            {"loginstart", buildLoginStart},
            {"playboard", buildPlayboard},
            {"stats1", buildStats1},
            {"scorecard", buildScoreCard},
            {"stats2", buildStats2},
            {"games", buildGames},
        };
        // Assignment through [] replaces an existing entry, so a screen demo takes the place of a
        // plain builder of the same name. The captures copy both functions, which leaves the
        // stored builder independent of the map it was read from.
        for (const auto& [name, screen] : screens())
            all[name] = [setUp = screen.setUp, open = screen.open](Runtime& rt) {
                // The set-up must come first: opening steps such as the one for "tooltip" look for
                // a screen that the set-up has put on the stage.
                setUp(rt);
                open(rt);
            };
        return all;
    }();
    return d;
}

// The remaining three ways, SweptPlainly, SceneChange and RemovedAncestor, give false, because
// they take the screen away without running its close().
bool closes(Way way) {
    return way == Way::CloseButton || way == Way::BackKey || way == Way::RemoveObject ||
           way == Way::Sweep;
}

const char* nameOf(Way way) {
    // There is no default case, so a compiler can warn when a new Way is added without a phrase
    // here. The "?" after the switch is reached only by a value outside the enum.
    switch (way) {
        case Way::CloseButton:
            return "its close button";
        case Way::BackKey:
            return "the back key";
        case Way::RemoveObject:
            return "removeObject";
        case Way::Sweep:
            return "the board's sweep, closing it";
        case Way::SweptPlainly:
            return "the board's sweep, removing it";
        case Way::SceneChange:
            return "a scene change";
        case Way::RemovedAncestor:
            return "a removed ancestor";
    }
    return "?";
}

namespace {
// Walks the tree depth first, parent before children, and overwrites found at each match, so the
// last match wins. With a screen A followed by a group holding screen B, found is first A and then
// B. A screen nested inside another likewise wins over the one around it.
void topmost(const ObjPtr& o, std::shared_ptr<Screen>& found) {
    // Returning here skips the whole subtree, so a screen still hanging under a removed group is
    // not found.
    if (!o || o->isRemoved()) return;
    if (auto s = std::dynamic_pointer_cast<Screen>(o)) found = s;
    if (auto* g = dynamic_cast<Group*>(o.get()))
        for (const auto& c : g->children()) topmost(c, found);
}
}  // namespace

std::shared_ptr<Screen> topScreen(Runtime& rt) {
    std::shared_ptr<Screen> found;
    topmost(rt.stagePtr(), found);
    return found;
}

// The pointer leads into the static map, so the caller must not free it and may keep it for the
// run.
const Build* find(const std::string& name) {
    auto it = all().find(name);
    return it == all().end() ? nullptr : &it->second;
}

std::string names() {
    std::string out;
    // A std::map iterates in key order, so the names come out sorted. The separator goes before
    // each name except the first, which leaves no trailing comma.
    for (const auto& [name, build] : all()) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// The drawing primitives side by side.
void buildKit(Runtime& rt) {
    Group& top = rt.topLevel();
    // The background is added first so that what follows is drawn over it.
    auto bg = newRect(&top, 0, 0, rt.contentWidth(), rt.contentHeight());
    bg->setFillColor(236, 240, 244);
    auto title = newText(&top, "Pictowits", 160, 24, "NothingYouCouldSay", 28);
    // With the anchor in the middle, x = 160 is the centre of the text rather than its left edge,
    // so the title stays centred when a tap changes it to a shorter text.
    title->anchorX = 0.5;
    title->setTextColor(40, 60, 120);
    auto he = newText(&top, "Hello שלום 123 abc", 20, 64, "NothingYouCouldSay", 18);
    he->setTextColor(20, 20, 20);
    auto wrap = newText(&top, "A longer line of text that wraps inside two hundred units.", 20, 92,
                        "MyriadPro-Bold", 14, 200);
    wrap->setTextColor(60, 60, 60);
    auto box = newRoundedRect(&top, 20, 150, 120, 60, 12);
    box->setFillColor(80, 160, 220);
    box->setStrokeWidth(3);
    box->setStrokeColor(30, 60, 120);
    auto ring = newCircle(&top, 220, 180, 30);
    ring->setFillColor(240, 160, 40);
    auto line = newLine(&top, 20, 230, 300, 250);
    line->strokeWidth = 3;
    line->setFillColor(200, 40, 40);
    // The image calls can return null, so position, mask and scale are set only inside the check,
    // and the rest of the page is built even if a picture cannot be loaded.
    if (auto photo = newImageRect(&top, "Images/Test/photo.jpg", 120, 90)) {
        photo->x = 20, photo->y = 270;
        photo->setMask("Images/Test/mask-circle.png");
        photo->maskScaleX = 0.9, photo->maskScaleY = 0.9;
    }
    if (auto turned = newImage(&top, "Images/Test/box.png")) {
        // The anchor is centred on both axes so that the picture turns about its middle. The
        // negative xScale mirrors it left to right as well as stretching it by half.
        turned->anchorX = turned->anchorY = 0.5;
        turned->x = 220, turned->y = 310, turned->rotation = 30, turned->xScale = -1.5;
    }
    if (auto missing = newImageRect(&top, "Images/Kit/not-generated.png", 90, 40)) {
        missing->x = 210, missing->y = 380;
    }
    auto list = newContainer(&top, 180, 120);
    list->x = 20, list->y = 380;
    // The last row is placed at 5 * 26 = 130, beyond the container's height of 120, so the rows
    // overrun it on purpose of showing how the edge is treated.
    for (int i = 0; i < 6; ++i) {
        auto row =
            newText(list.get(), "Row " + std::to_string(i + 1), 8, i * 26.0, fonts::systemFont, 16);
        row->setTextColor(30, 30, 30);
    }
    if (auto button = newImageRect(&top, "Images/Test/button.png", 120, 40)) {
        button->name = "button";
        button->x = 100, button->y = 512;
        // The handler holds the title weakly, so the button does not keep the text alive. If the
        // title is gone, lock() gives null and the tap changes nothing, yet it still counts as
        // handled.
        std::weak_ptr<TextObject> t = title;
        button->tap = [t](TapEvent&) {
            if (auto s = t.lock()) s->setText("Tapped!");
            return true;
        };
    }
}

// ---- the base screen and the kit ----

namespace {

// A signed-in, locked player.
void lockedPlayer(Runtime&) {
    // Globals are reset before the layout values and the user are set, so that the reset cannot
    // undo either of them.
    resetGlobals();
    initLayoutGlobals();
    G().CurUser = UserDashboardData(
        rec::Json::parse(R"({"User": {"TotalLevel": 12, "Coins": 1500, "Status": 2}})"));
}

// A base screen with a few rows in its scroller.
std::shared_ptr<NavigationView> baseScreen() {
    auto screen = NavigationView::New();
    // GetScreen() has to run before the scroller is dereferenced on the next line.
    screen->GetScreen();
    auto& list = *screen->scroller;
    auto title = newText(&list, "Brain cells this week", 12, 14, TextFontBold, 18);
    title->setTextColor(40, 40, 40);
    const char* names[] = {"Dana", "Noam", "Yael", "Omer", "Tamar", "Itai", "Shira", "Ariel"};
    for (int i = 0; i < 8; ++i) {
        // Rows are 56 high and start 62 apart, which leaves a gap of 6. The eighth starts at 46 +
        // 7 * 62 = 480 and ends at 536.
        double y = 46 + i * 62.0;
        auto row = newRoundedRect(&list, 8, y, 304, 56, 6);
        row->setFillColor(0, 0, 0);
        auto name = newText(&list, names[i], 20, y + 8, TextFont, 16);
        name->setTextColor(255, 255, 255);
        auto bar = Utils::CreateSmallProgressBar(10, i + 2);
        list.insert(bar);
        bar->x = 20, bar->y = y + 30;
        // The numbers fall from 120 * 8 = 960 in the first row to 120 in the last. An anchor of 1
        // lines up their right edges at x = 292, whatever their width.
        auto cells = newText(&list, std::to_string(120 * (8 - i)), 292, y + 18, TextFont, 16);
        cells->anchorX = 1;
        cells->setTextColor(240, 200, 60);
    }
    return screen;
}

// The returned pointer is dropped on purpose: an opening step that needs this screen gets it from
// topScreen().
void overBaseScreen(Runtime& rt) {
    lockedPlayer(rt);
    baseScreen();
}

}  // namespace

ScreenDemos kitScreens() {
    using enum Way;
    // A row holds the set-up, the opening step, the name of the object whose tap closes the
    // screen, and the ways in which it can go. What lies beneath belongs in the set-up, so
    // "basescreen" has just the player there, while the dialog and the tool tip have the whole
    // base screen.
    ScreenDemos d;
    // The navigation bar, white page, a filled scroller and the balance header.
    d["basescreen"] = {
        lockedPlayer,
        [](Runtime&) { baseScreen(); },
        "backButton",
        {CloseButton, BackKey, RemoveObject, SweptPlainly, SceneChange, RemovedAncestor}};
    d["errors"] = {overBaseScreen,
                   [](Runtime&) {
                       UIUtils::getErrorsDialog(
                           {"Please enter your e-mail address",
                            "This password is too short: a password must hold at least six "
                            "letters or digits",
                            "Please choose your country"});
                   },
                   "dismissButton",
                   {CloseButton, RemoveObject}};
    d["tooltip"] = {overBaseScreen,
                    [](Runtime&) {
                        // The cast gives null when the topmost screen is of another type or there
                        // is none, and the tool tip is then created without a navigation bar.
                        auto screen =
                            std::dynamic_pointer_cast<NavigationView>(topScreen(platform::rt()));
                        // Its owner removes it once its close action has hidden it.
                        auto shown = std::make_shared<std::weak_ptr<Utils::TopToolTip>>();
                        *shown = Utils::CreateTopToolTip(
                            "How to contribute", 60 + G().topCut, 295, 250,
                            screen ? screen->navigationBar : nullptr,
                            [](const GroupPtr& content) {
                                Utils::WrapOptions wrap;
                                wrap.font = TextFont;
                                wrap.size = 14;
                                wrap.color = {40, 40, 40};
                                wrap.width = 270;
                                wrap.lineSpacing = 1.2;
                                auto text = Utils::autoWrappedText(
                                    "Take a clear photo of one thing.\nWrite three captions: one "
                                    "true, two that sound just as right.\nNo faces of people who "
                                    "did not agree, no logos, no text in the picture.\nApproved "
                                    "challenges earn you 50 brain cells.",
                                    wrap);
                                if (text) content->insert(text);
                            },
                            [shown] { Utils::removeObject(shown->lock()); });
                    },
                    "closePicture",
                    {CloseButton, RemoveObject, Sweep}};
    return d;
}

// ---- text boxes, slide views, the crop view ----

void buildTextBoxes(Runtime& rt) {
    Group& top = rt.topLevel();
    newRect(&top, 0, 0, rt.contentWidth(), rt.contentHeight())->setFillColor(236, 240, 244);
    auto title = newText(&top, "Sign up", 160, 30, TextFontBold, 24);
    title->anchorX = 0.5;
    title->setTextColor(40, 60, 120);
    widget::ScrollViewOptions o;
    o.top = 80, o.width = 320, o.height = 420, o.hideBackground = true;
    auto view = widget::newScrollView(&top, o);
    auto boxes = std::make_shared<TextBoxRecords>();
    // Draws the white panel and appends the matching record at the same y. The returned reference
    // is meant for use within the same statement, as below, because a later push_back may move the
    // records.
    auto add = [&](double y, const std::string& hint) -> TextBoxRecord& {
        auto panel = newRoundedRect(view.get(), 28, y, 263, 41, 6);
        panel->setFillColor(255, 255, 255);
        panel->setStrokeColor(190, 196, 204);
        panel->setStrokeWidth(1);
        TextBoxRecord r;
        r.x = 0, r.y = y, r.width = 263, r.height = 41, r.hint = hint;
        boxes->push_back(r);
        return boxes->back();
    };
    add(0, "Email Address").InputType = TextFieldInputType::Email;
    add(56, "First Name");
    add(112, "Password").IsPassword = true;
    add(168, "Enter Caption #1").charsLimit = 27;
    TextBoxesParams p;
    p.Top = 28;
    p.HintColor = {150, 150, 150, 255};
    p.TextColor = {0, 0, 0, 255};
    // Held for the run: the form answers taps as long as the screen shows.
    static std::shared_ptr<TextBoxesComponent> form;
    // The records go in through a shared pointer after all four have been added and adjusted, so
    // the form starts from the finished list.
    form = TextBoxesComponent::New(boxes, p);
    form->addTo(view);
    form->SetScroller(view);
    form->SetScrollingEnabled(true, view);
    // Typed through the native UI, as a player would.
    auto& ui = native();
    // Boxes are counted from 1 here: type(2, ...) fills "First Name", the second one added. Box 1
    // gets no text, so its hint remains to be seen.
    auto type = [&](int box, const std::string& text) {
        // Showing the box comes first, since the field is then taken from the keyboard focus.
        // Without a focused field the typing is skipped, but the editing is still ended before the
        // next box.
        form->show(box);
        if (auto f = ui.keyboardFocus()) {
            f->setText(text);
            // setText() changes the field's content; the Editing event then reports the change as
            // a player's keystroke would.
            f->userInput({TextInputPhase::Editing, text, f});
        }
        form->stopCommenting();
    };
    type(2, "Dana");
    type(3, "secret");
    type(4, "A cat in a hat");
}

namespace {
// A page of the demos' slide views: a coloured card with its name.
ObjPtr demoCard(const std::string& text, int hue, double w, double h) {
    // The group is made without a parent, because the slide view that asked for the page receives
    // it as the return value.
    auto g = newGroup(nullptr);
    auto card = newRoundedRect(g.get(), 0, 0, w, h, 10);
    // Dark enough under any hue for its white name.
    card->setFillColor(40 + hue % 100, 60 + (hue * 3) % 70, 150 - hue % 100);
    auto t = newText(g.get(), text, w / 2, h / 2 - 12, TextFontBold, 20);
    t->anchorX = 0.5;
    t->setTextColor(255, 255, 255);
    return g;
}
}  // namespace

void buildSlides(Runtime& rt) {
    Group& top = rt.topLevel();
    newRect(&top, 0, 0, rt.contentWidth(), rt.contentHeight())->setFillColor(236, 240, 244);
    NewSlideViewOptions tabs;
    tabs.data = {{{1, "Categories"}, {2, "Badges"}, {3, "My Photos"}, {4, "Likes"}}, {}, {}};
    tabs.h = 300;
    tabs.top = 0;
    tabs.callback = [](const SlideTab& t, NewSlideView&) {
        auto g = newGroup(nullptr);
        for (int row = 0; row < 5; ++row) {
            // Rows start 48 apart and are 42 high, so the fifth ends at 30 + 4 * 48 + 42 = 264,
            // inside the view's height of 300.
            auto r = newRect(g.get(), 10, 30.0 + row * 48, 300, 42);
            r->setFillColor(row % 2 ? 246 : 232);
            auto l = newText(g.get(), t.Label + " row " + std::to_string(row + 1), 20,
                             40.0 + row * 48, TextFont, 16);
            l->setTextColor(40, 40, 40);
        }
        return g;
    };
    auto tabbed = NewSlideView::New(tabs);
    tabbed->gotoSlide(2);

    SlideViewOptions slides;
    for (int i = 1; i <= 5; ++i)
        slides.data.push_back(rec::Json{{"name", "Board " + std::to_string(i)}, {"hue", i * 37}});
    slides.h = 160;
    // The tabbed view takes up 0 to 300, so starting at 330 leaves a gap of 30 between the two.
    slides.top = 330;
    slides.callback = [](const rec::Json& r) {
        // The keys read here must match the ones pushed into the data above, with the name as text
        // and the hue as a whole number.
        return demoCard(r["name"].get<std::string>(), r["hue"].get<int>(), 280, 130);
    };
    auto carousel = SlideView::New(slides);
    carousel->nextItem();
}

void buildCrop(Runtime& rt) {
    // A landscape photo: a sky, a sun and a field.
    const int w = 800, h = 600;
    // RGBA32 fixes the byte order as red, green, blue, alpha on any platform, which is why the
    // loop can write the four bytes by index.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stepped by the surface's pitch, not by w * 4, because a surface may pad its
            // rows.
            auto* px = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            // The horizon is a wave around y = 600 * 0.62 = 372, between 342 and 402. The sun,
            // with radius 70 around (560, 190), ends at 260 and so never touches the field.
            bool field = y > h * 0.62 + 30 * std::sin(x / 90.0);
            double sun = std::hypot(x - 560.0, y - 190.0);
            if (field) {
                px[0] = 60, px[1] = Uint8(140 + (y % 40)), px[2] = 50;
            } else if (sun < 70) {
                px[0] = 250, px[1] = 210, px[2] = 60;
            } else {
                // The sky brightens downwards and stays in byte range: at y = 402, the lowest it
                // can reach, red is 157 and green 200.
                px[0] = Uint8(90 + y / 6), px[1] = Uint8(150 + y / 8), px[2] = 235;
            }
            px[3] = 255;
        }
    auto path = pathFor("upload.jpg", Folder::Caches);
    // Without a path the picture is not written, but the surface is still freed and the crop view
    // still opens.
    if (path) IMG_SaveJPG(s, path->c_str(), 90);
    SDL_FreeSurface(s);
    (void)rt;
    CropRecord r;
    r.Width = r.Height = 252;
    // Name and folder must be the same as those the picture was saved under above.
    r.ImagePath = "upload.jpg";
    r.BaseDir = Folder::Caches;
    // The static pointer keeps the view alive after the builder returns; a second call replaces
    // it.
    static std::shared_ptr<CropperView> cropper;
    cropper = CropperView::New(r);
    cropper->getScreen();
}

}  // namespace demos
