/*
 * Builds a full-screen pop-up from a server event. createView lays down a backdrop that takes all
 * input, sets up closing, and then stacks the event's elements downwards: each add method gets the
 * y where it may start and returns the y for the next one. Remote pictures arrive later, in
 * callbacks tied to their group, so the space for them is fixed in advance. A tap on the main
 * button closes the pop-up first, then opens what the event code asks for, and runs the caller's
 * continuation last.
 */
#include "playboard/PopUp.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/core/Lifetime.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/widget/Button.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/SceneNames.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/Cache.h"
#include "shell/kit/ImageView.h"
#include "shell/kit/NavigationView.h"
#include "shell/kit/NumberAnimations.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"
#include "social/FB.h"

using namespace platform;

namespace {

double W() {
    return rt().contentWidth();
}

// The bounds are unscaled and need not start at 0, so both their offset and height are scaled: y
// 10 with bounds from 0 to 40 at scale 0.5 gives 30.
double bottomOf(const DisplayObject& o) {
    Rect2 b = o.localBounds();
    return o.y + (b.y + b.h) * o.yScale;
}

void swallowAll(DisplayObject& o) {
    o.blocksInput = true;
    o.touch = [](TouchEvent&) { return true; };
    o.tap = [](TapEvent&) { return true; };
}

// Codes name resource pictures: only letters, digits and "_" may reach a file name.
bool isPlainCode(const std::string& code) {
    // Taken as unsigned char because isalnum is undefined for the negative values that a plain
    // char can hold. An empty code is refused as well.
    return !code.empty() && std::all_of(code.begin(), code.end(), [](unsigned char ch) {
        return std::isalnum(ch) || ch == '_';
    });
}

// A framed 100 x 100 player's picture (or 60 x 60 in a grid) from a URL.
GroupPtr playerPicture(Group* parent, const std::string& url, double size, bool custom) {
    // `size` reaches the custom kind alone; the profile kind is created without it. The caller
    // places the returned view.
    auto iv = custom ? ImageView::newWithPath(url, ImageView::Type::Custom, size, size)
                     : ImageView::newWithPath(url, ImageView::Type::Profile);
    iv->strokeWidth = 1;
    iv->strokeColor = 255;
    parent->insert(iv->view);
    iv->ShowImg();
    return iv->view;
}

}  // namespace

PopUP::PopUP(UserEvent e, bool closeButton, std::function<void()> cb,
             std::optional<std::string> custom)
    : event(std::move(e)),
      showCloseButton(closeButton),
      actionCB(std::move(cb)),
      customImg(std::move(custom)) {
    name = "PopUP";
}

std::shared_ptr<PopUP> PopUP::New(const UserEvent& event, bool showCloseButton,
                                  std::function<void()> actionCB,
                                  std::optional<std::string> customImg) {
    auto p = Screen::make<PopUP>(nullptr, event, showCloseButton, std::move(actionCB),
                                 std::move(customImg));
    // Called here and not in the constructor, because createView uses shared_from_this, which
    // needs a finished object that a shared_ptr already owns.
    p->createView();
    return p;
}

void PopUP::open(const rec::Record& event, bool showCloseButton, std::function<void()> actionCB,
                 std::optional<std::string> customImg) {
    // A record without an owner is replaced by a null Json value and not read.
    New(UserEvent(event.owner() ? event.value() : rec::Json()), showCloseButton,
        std::move(actionCB), std::move(customImg));
}

void PopUP::createView() {
    holdFlag(G().doNotRefreshMission);
    Sounds::play("new/Slide_out.mp3");

    // Added first, so it lies beneath everything else in the pop-up while covering the whole
    // screen.
    auto backdrop = newRect(this, 0, 0, W(), rt().contentHeight());
    backdrop->name = "popUpBackdrop";
    backdrop->setFillColor(0, 0, 0, 214);
    swallowAll(*backdrop);

    if (showCloseButton)
        addCloseButton();
    else
        holdAndroidBack(shared_from_this());

    std::vector<PopUpElement> list = event.elements().value_or(std::vector<PopUpElement>{});
    // Elements start at the top, or at 50 if there is a share button, which takes up 10 to 45. The
    // list is searched beforehand because that button may come after the elements it would
    // overlap.
    double y = 0;
    for (const auto& e : list)
        if (e.Type() == PopUpElementsType::ShareButton) y = 50;
    for (const auto& e : list) {
        // Missing or malformed elements are passed over and take no space.
        if (!e.present() || !e.node()->is_object()) continue;
        y = addElement(e, y);
    }

    // Registration fails where there is no board yet; the pop-up shows all the same.
    if (auto& insert = G().insertScreenToCntainersArr) {
        try {
            insert(shared_from_this());
        } catch (const std::exception& ex) {
            Utils::Print("PopUP not registered with the board:", ex.what());
        }
    }
}

// Returns the y for the next element. Anything that draws nothing in the stack returns y
// unchanged, so it leaves no hole.
double PopUP::addElement(const PopUpElement& e, double y) {
    auto type = e.Type();
    if (!type) return y;
    switch (*type) {
        case PopUpElementsType::Title: {
            // The gap is added if the title drew something; an empty title takes no space at all.
            double bottom = addWrapped(e, y, W() - 60, 1.5, "popUpTitle");
            return bottom > y ? bottom + gap : y;
        }
        case PopUpElementsType::Text:
            return addWrapped(e, y, W() - 40, 1.3, "popUpText");
        case PopUpElementsType::Image:
            return addPicture(e, y);
        case PopUpElementsType::Button:
            return addButton(e, y);
        case PopUpElementsType::Progress:
            return addProgress(e, y);
        case PopUpElementsType::ShareButton:
            addShareButton();
            return y;
        default:
            return y;  // Success, Failure, Space and kinds not known here
    }
}

double PopUP::addWrapped(const PopUpElement& e, double y, double width, double spacing,
                         const char* label) {
    auto text = e.Text().value_or("");
    Utils::WrapOptions o;
    o.font = Utils::getFontByType(e.FontType());
    o.size = Utils::fontSizeFrom(e.field("FontSize"));
    RgbColor c = e.RgbColor();
    // Each missing colour part counts as 255, so a text without a colour is white.
    o.color = {int(c.R().value_or(255)), int(c.G().value_or(255)), int(c.B().value_or(255))};
    o.width = width;
    o.centered = true;
    o.lineSpacing = spacing;
    auto g = Utils::autoWrappedText(text, o);
    if (!g) return y;  // an empty text draws nothing
    g->name = label;
    // Centres the text block: on a screen 320 wide a title gets a width of 260 and starts at 30.
    g->x = (W() - width) / 2;
    g->y = y;
    insert(g);
    return bottomOf(*g);
}

// ---------------------------------------------------------------- pictures

double PopUP::addPicture(const PopUpElement& e, double y) {
    if (customImg) return addCustomPicture(y);
    double scale = 1;
    const std::string code = event.Code().value_or("");
    if (event.EventActionType() == EventType::NewProgressMission) {
        if (code == "DIFF_CATS") return addGrid(y, false);
        if (code == "WHOF" || code == "DIFF_USERS") return addGrid(y, true);
        scale = 0.64;
    }
    if (code == "WIN_GAMES_CAT") return addCategoryPicture(e, y, scale);
    auto text = e.Text().value_or("");
    if (text.find("http") != std::string::npos) return addPlayerPictures(text, y, scale);
    return addCodePicture(e, y);
}

double PopUP::addCustomPicture(double y) {
    auto box = newGroup(this);
    box->name = "popUpPicture";
    // An invisible frame of the final size stands in the box until the picture arrives. The
    // returned y uses the same fixed size, so elements below do not move when it loads.
    auto frame = newRect(box.get(), 0, 0, customImgSize, customImgSize);
    frame->alpha = 0;
    box->x = W() / 2 - customImgSize / 2;
    box->y = y + gap;
    std::string fileName = "level_badge" + Utils::getFileNameFromPath(*customImg);
    // The callback keeps a plain pointer to the box and relies on whileShown to hold back an
    // answer that comes after the box has gone. On an error the space stays empty.
    Utils::GetRemotePic(*customImg, fileName,
                        whileShown(box, [raw = box.get()](const Utils::CacheResult& r) {
                            if (r.isError || !r.target) return;
                            r.target->setSize(customImgSize, customImgSize);
                            raw->insert(r.target);
                        }));
    return box->y + customImgSize + gap;
}

double PopUP::addCategoryPicture(const PopUpElement& e, double y, double scale) {
    auto id = rec::asInt(e.field("Text"));
    // Assigned even when the text holds no number, so an id left by an earlier pop-up does not
    // remain.
    G().catIdToShowFirst = id;
    auto box = newGroup(this);
    box->name = "popUpPicture";
    auto frame = newRect(box.get(), 0, 0, defualtImageW, defualtImageH);
    frame->alpha = 0;
    box->xScale = box->yScale = scale;
    // The box is scaled but its contents keep their full size, so the scale enters into the x here
    // and into the returned height.
    box->x = W() / 2 - defualtImageW * scale / 2;
    box->y = y + gap;
    if (id) {
        // ofNumber takes an unsigned value, where -1 would wrap round to a huge id; a negative id
        // is therefore passed as text.
        auto wire = *id >= 0 ? rec::WireId::ofNumber(uint64_t(*id))
                             : rec::WireId::ofText(std::to_string(*id));
        Utils::GetRemoteCatPic(wire, defualtImageW, defualtImageH,
                               whileShown(box,
                                          [raw = box.get()](const Utils::CacheResult& r) {
                                              if (!r.isError && r.target) raw->insert(r.target);
                                          }),
                               CategoryImgType::GameBlue);
    }
    return box->y + defualtImageH * scale + gap;
}

// WIN_OPPONENT shows one picture at full size and ignores the scale. Other codes get a trail of
// four copies that grow towards the centred front one.
double PopUP::addPlayerPictures(const std::string& url, double y, double scale) {
    const double size = ImageView::ProfileImgSize;
    auto trail = newGroup(this);
    trail->name = "popUpPicture";
    const double top = y + gap;
    if (event.Code() == "WIN_OPPONENT") {
        auto pic = playerPicture(trail.get(), url, size, false);
        pic->x = W() / 2 - size / 2;
        pic->y = top;
        return top + size + gap;
    }
    const double frontLeft = W() / 2 - size * scale / 2;
    const double factors[] = {0.4, 0.6, 0.8, 1};
    const double veils[] = {0.9, 0.8, 0.5};
    // Copies are added from back to front, so each covers part of the one before. At scale 1 they
    // are shifted left by 54, 42, 24 and 0, the first being 30 * (0.4 + 0.6 + 0.8). The front copy
    // has no veil, and `veils` has no fourth entry for it.
    for (int i = 0; i < 4; ++i) {
        double s = factors[i] * scale;
        double shift = 0;
        for (int k = i; k < 3; ++k) shift += 30 * factors[k] * scale;
        auto copy = newGroup(trail.get());
        copy->name = "trailCopy";
        playerPicture(copy.get(), url, size, false);
        if (i < 3) {
            auto veil = newRect(copy.get(), 0, 0, size, size);
            veil->setFillColor(50, 50, 50);
            veil->alpha = veils[i];
        }
        copy->xScale = copy->yScale = s;
        copy->x = frontLeft - shift;
        // Centres the smaller copies on the front one's height: with size 100 and scale 1 the 0.4
        // copy starts 30 lower.
        copy->y = top + (size * scale - size * s) / 2;
    }
    return top + size * scale + gap;
}

double PopUP::addCodePicture(const PopUpElement& e, double y) {
    const std::string code = event.Code().value_or("");
    if (!isPlainCode(code)) {
        Utils::Print("No picture for the event code", code);
        return y;
    }
    std::string suffix;
    // A count above 1 selects a numbered picture: 3 gives the suffix "_3", while 1 or no number
    // uses the plain name.
    if (auto n = rec::asInt(e.field("Text")); n && *n > 1) suffix = "_" + std::to_string(*n);
    auto pic = newImage(this, "Images/PopUp/event-code-" + code + suffix + ".png");
    if (!pic) return y;
    pic->name = "popUpPicture";
    // Shown at half its pixel size: a file of 200 x 120 is drawn as 100 x 60.
    pic->setSize(pic->naturalWidth() / 2, pic->naturalHeight() / 2);
    pic->x = W() / 2 - pic->width() / 2;
    pic->y = y + gap;
    return pic->y + pic->height() + gap;
}

// ---------------------------------------------------------------- grids

double PopUP::addGrid(double y, bool players) {
    UserEventData data = event.Data();
    const int total = int(std::max<int64_t>(0, data.Total().value_or(0)));
    // Needed beyond saving work: a total of 0 would make `perRow` 0 and the row count a division
    // by zero.
    if (total == 0) return y;
    auto entries = data.MissionDataList();
    // Up to 4 cells share one row, 5 or 6 go in rows of 3, and more in rows of 4. A total of 7
    // gives (7 + 3) / 4 = 2 rows with 3 cells in the last.
    const int perRow = total <= 4 ? total : total <= 6 ? 3 : 4;
    const double cell = 60, stepX = players ? 82 : 70, stepY = players ? 85 : 70;
    const int rowsCount = (total + perRow - 1) / perRow;
    const int lastRow = total - (rowsCount - 1) * perRow;
    const double fullWidth = (perRow - 1) * stepX + cell;
    const double left = W() / 2 - fullWidth / 2;
    const std::string code = event.Code().value_or("");

    auto grid = newGroup(this);
    grid->name = "popUpGrid";
    grid->y = y + 5;
    // Takes a cell number counted from 1. A cell past the end of the list and one whose entry is
    // absent both count as empty.
    auto filled = [&](int i) { return i <= int(entries.size()) && entries[i - 1].present(); };
    bool earlierRowEndedFilled = false;
    for (int r = 0; r + 1 < rowsCount; ++r)
        if (filled((r + 1) * perRow)) earlierRowEndedFilled = true;

    for (int i = 1; i <= total; ++i) {
        int row = (i - 1) / perRow, col = (i - 1) % perRow;
        double rowLeft = left;
        if (row == rowsCount - 1 && lastRow < perRow) {
            // Centres a short last row. For 7 categories the full width is 3 * 70 + 60 = 270 and
            // the last row's is 200, so it starts 35 further right.
            rowLeft = left + (fullWidth - ((lastRow - 1) * stepX + cell)) / 2;
            // 10.5 is how far a badge sticks out of its cell. The row moves by that much when a
            // row above ends in a filled cell, whose badge widens the grid on the right.
            if (players && earlierRowEndedFilled) rowLeft -= 10.5;
        }
        auto c = newGroup(grid.get());
        c->name = "gridCell";
        c->x = rowLeft + col * stepX;
        c->y = row * stepY;
        bool has = filled(i);
        c->data["filled"] = has;
        if (!players) {
            if (has) {
                auto ring = newImageRect(c.get(), "Images/mission_prograss_empty.png", 59.5, 59.5);
                (void)ring;
                auto id = entries[i - 1].CategoryId();
                auto iv = ImageView::newWithPath(
                    service::staticURL("/cats/popup//" + (id ? id->text() : "") + ".png"),
                    ImageView::Type::Custom, cell, cell, false, true);
                c->insert(iv->view);
                iv->ShowImg();
            } else {
                newImageRect(c.get(), "Images/PopUp/popup_cat_question-mark.png", cell, cell);
            }
            continue;
        }
        if (has) {
            playerPicture(c.get(), entries[i - 1].Picture().value_or(""), cell, true);
            auto badge = newImageRect(
                c.get(),
                code == "DIFF_USERS" ? "Images/PopUp/popup_v.png" : "Images/PopUp/popup_crown.png",
                31, 31);
            badge->name = "gridBadge";
            // Puts the badge at 60 - 5 - 15.5 = 39.5, so with its width of 31 it ends at 70.5,
            // outside the cell of 60.
            badge->x = cell - 5 - 31.0 / 2;
            badge->y = cell - 5 - 31.0 / 2;
        } else {
            newImageRect(c.get(), "Images/PopUp/popup_friend.png", cell, cell);
            auto frame = newRect(c.get(), 0, 0, cell, cell);
            frame->setNoFill();
            frame->setStrokeWidth(1);
            frame->setStrokeColor(255, 255, 255);
        }
    }
    return grid->y + (rowsCount - 1) * stepY + cell + gap;
}

// ---------------------------------------------------------------- buttons and the bar

double PopUP::addButton(const PopUpElement& e, double y) {
    widget::ButtonOptions b;
    b.id = "popUpButton";
    b.defaultFile = b.overFile = "Images/PopUp/event-pup-btn.png";
    b.width = 259, b.height = 46;
    b.left = W() / 2 - 259.0 / 2;
    b.top = y + gap;
    b.label = e.Text().value_or("");
    b.font = Utils::getFontByType(e.FontType()).value_or(fonts::systemFont);
    b.fontSize = Utils::fontSizeFrom(e.field("FontSize"));
    b.labelColorDefault = b.labelColorOver = Color::rgba(255, 255, 255);
    // Capturing `this` works because the button is a child of the pop-up; onButton still checks
    // that it is not already closing.
    b.onRelease = [this](const TouchEvent&) { onButton(); };
    auto button = widget::newButton(this, std::move(b));
    button->name = "popUpButton";
    return button->y + 46;
}

void PopUP::onButton() {
    // A second tap while the pop-up closes must not open the follow-up screen or run the
    // continuation again.
    if (isClosing() || isRemoved()) return;
    // What the tap needs outlives the pop-up it closes.
    const std::string code = event.Code().value_or("");
    auto then = actionCB;
    close();
    // On the results scene the request is left as a flag; elsewhere the board opens the screen at
    // once if its slot is filled. Codes other than these two go straight to the continuation.
    const bool onStats2 = rt().scenes().currentName() == scenes::Stats2;
    if (code == "CHOF") {
        if (onStats2)
            G().AfterPlayShowHOF = true;
        else if (slots::board().ShowHOF)
            slots::board().ShowHOF();
    } else if (code == "SHARE") {
        if (onStats2)
            G().AfterPlayShowShare = true;
        else if (slots::board().ShowAddQ)
            slots::board().ShowAddQ();
    }
    if (then) then();
}

// Missing numbers count as 0. The bar starts at y itself, without a gap, and the next element
// starts at its measured bottom.
double PopUP::addProgress(const PopUpElement& e, double y) {
    ElementProgress p = e.Progress();
    auto bar = Utils::CreateProgressBar(p.Total().value_or(0), p.Current().value_or(0));
    bar->name = "popUpProgress";
    bar->x = W() / 2 - bar->width() / 2;
    bar->y = y;
    insert(bar);
    return bottomOf(*bar);
}

// Placed at a fixed spot outside the stack, which is why addElement returns y unchanged for it.
void PopUP::addShareButton() {
    auto holder = newGroup(this);
    holder->name = "shareButton";
    holder->x = 10, holder->y = 10;
    widget::ButtonOptions b;
    b.id = "fShare";
    b.defaultFile = b.overFile = "Images/PopUp/f-share.png";
    b.width = 87, b.height = 35;
    // Success empties the holder and puts the "shared" mark in the button's place; removing child
    // 1 repeatedly works because the rest move up. On failure the button stays and can be tapped
    // again.
    b.onRelease = [raw = holder.get(), owner = Owner(holder)](const TouchEvent&) {
        auto fb = FB::Create(FB::PermissionsTypes::Publish);
        fb->NewBrainLevelUp(
            whileShown(owner,
                       [raw](const rec::Json&) {
                           while (raw->numChildren() > 0) raw->remove(1);
                           auto shared = newImageRect(raw, "Images/PopUp/f-shared.png", 87, 35);
                           shared->name = "sharedMark";
                       }),
            [](const FB::Failure&) {}, true);
    };
    widget::newButton(holder.get(), std::move(b));
}

// Closing this way does not run actionCB, unlike the main button. The tap and the Android back key
// share one function, so they behave alike, and a second request during closing is ignored.
void PopUP::addCloseButton() {
    auto control = newGroup(this);
    control->name = "popUpClose";
    auto area = Utils::hitArea(control.get(), 0, 0, 30, 30);
    if (auto x = newImageRect(control.get(), "Images/PopUp/x.png", 22, 22)) x->x = 4, x->y = 4;
    control->x = W() - 30;
    control->y = 0;
    auto closeNoContinuation = [this] {
        if (!isClosing() && !isRemoved()) close();
        return true;
    };
    area->tap = [closeNoContinuation](TapEvent&) { return closeNoContinuation(); };
    onAndroidBack = closeNoContinuation;
    addAndroidBackListener(shared_from_this());
}
