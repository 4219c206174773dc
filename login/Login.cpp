/*
 * Builds the e-mail log-in screen and supplies the helpers that the start forms share. GetScreen
 * stacks a log-in panel and, below it, a recovery pane hidden under a cover that slides away when
 * the link is tapped. A button tap reads the text boxes and sends a request, and the reply ends in
 * stored credentials, a pop-up or an errors dialog. A reply may arrive after the screen has gone,
 * so callbacks that touch the screen are tied to it through whileShown or an Owner. The text boxes
 * are children of the scroller, not of the panels, so their positions add the panel's offset.
 */
#include "login/Login.h"

#include <utility>

#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "platform/device/NativeUI.h"
#include "platform/store/Credentials.h"
#include "platform/widget/ScrollView.h"
#include "service/ServerCalls_v2.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Dialogs.h"
#include "shell/kit/ReportDialog.h"
#include "shell/kit/UIUtils.h"
#include "shell/kit/UtilsDisplay.h"
#include "shell/kit/tran.h"

using namespace platform;

namespace login {

// ================================================================ shared by the forms

namespace form {

namespace {

widget::ButtonOptions buttonOptions(double left, double top, double width, double height,
                                    const std::string& file, const std::string& label,
                                    double fontSize, Color labelColour) {
    widget::ButtonOptions o;
    o.left = left, o.top = top, o.width = width, o.height = height;
    o.defaultFile = o.overFile = file;
    o.label = label;
    o.font = GameFont;
    o.fontSize = fontSize;
    o.labelColorDefault = o.labelColorOver = labelColour;
    return o;
}

}  // namespace

// The button is made first and gets its handler afterwards, because the handler has to refer to
// the button itself.
widget::ButtonPtr actionButton(Group* parent, double left, double top, double width, double height,
                               const std::string& file, const std::string& label, double fontSize,
                               std::function<void()> onTap) {
    auto o =
        buttonOptions(left, top, width, height, file, label, fontSize, Color::rgba(255, 255, 255));
    auto button = widget::newButton(parent, std::move(o));
    // The button stores this handler, so a strong reference here would make the button keep itself
    // alive.
    std::weak_ptr<widget::Button> weak = button;
    button->setOnRelease([weak, onTap = std::move(onTap)](const TouchEvent&) {
        auto b = weak.lock();
        if (!b) return;
        // Disarming and starting the re-arm timer come before onTap, so an action that closes the
        // screen or waits on a request finds the button already off.
        b->setEnabled(false);
        timer::performWithDelay(
            2000,
            [weak] {
                if (auto again = weak.lock()) again->setEnabled(true);
            },
            1, Owner(b));
        if (onTap) onTap();
    });
    return button;
}

widget::ButtonPtr labelButton(Group* parent, double left, double top, double width, double height,
                              const std::string& file, const std::string& label, double fontSize,
                              Color labelColour, std::function<void()> onTap) {
    auto o = buttonOptions(left, top, width, height, file, label, fontSize, labelColour);
    o.onRelease = [onTap = std::move(onTap)](const TouchEvent&) {
        if (onTap) onTap();
    };
    return widget::newButton(parent, std::move(o));
}

void underline(Group* parent, const TextObject& text, Color colour, double shorten) {
    // Works from the text's current place and size, so call it once the text is positioned and
    // holds its final wording; moving the text later leaves the line behind.
    const double y = text.y + text.contentHeight() - 2;
    auto line = newLine(parent, text.x, y, text.x + text.contentWidth() - shorten, y);
    line->strokeWidth = 1;
    line->fill = colour;
}

void storeCredentials(const std::string& email, const std::string& password) {
    // DoLogin reads the kind back from this store and DoPictowitsLogin the address, so all three
    // values belong together. Without a settings store they are skipped, but the password is still
    // kept.
    if (auto& s = G().settings) {
        s->set(Utils::isLoginPref, BoxValue(1));
        s->set(Utils::LoginType, BoxValue(static_cast<int>(Account::Pictowits)));
        s->set(Utils::UserName, BoxValue(email));
    }
    credentials().set(Utils::Password, password);
}

// When no type has a text the result is empty; showErrors then shows nothing, yet the caller still
// treats its value as refused.
std::vector<std::string> errorTexts(const std::vector<std::string>& types) {
    std::vector<std::string> texts;
    const rec::Record& catalogue = G().ProfileErrorMessages;
    for (const auto& type : types) {
        auto text = rec::asText(catalogue.field(type));
        if (text && !text->empty())
            texts.push_back(*text);
        else
            Utils::Print("No error text for " + type);
    }
    return texts;
}

std::optional<std::string> failureText(const service::ServiceError* error) {
    if (!error) return std::nullopt;
    auto text = error->messageToShow();
    if (!text || text->empty()) return std::nullopt;
    return text;
}

void wrapBackFunc(NavigationView& screen, std::function<void()> endEditing,
                  std::function<void()>& backFunc2) {
    // Keeps the screen's own way back before replacing it. The wrapper holds its own copy, so
    // changing backFunc2 later does not alter what the wrapper closes.
    backFunc2 = screen.backFunc;
    std::weak_ptr<DisplayObject> weak = screen.weak_from_this();
    auto wrapped = [weak, endEditing = std::move(endEditing), close = backFunc2] {
        // The screen stores this function, hence the weak reference. Once the screen is removed
        // the editing step is skipped, but the closing step still runs.
        if (auto self = weak.lock(); self && !self->isRemoved() && endEditing) endEditing();
        if (close) close();
    };
    screen.backFunc = wrapped;
    // The back key gets the same wrapper and reports the key as handled, so nothing else acts on
    // it.
    if (screen.scroller)
        screen.scroller->onAndroidBack = [wrapped] {
            wrapped();
            return true;
        };
}

void endEditingOnScroller(NavigationView& screen, std::function<void()> endEditing) {
    auto& view = screen.scroller;
    if (!view) return;
    // The view's own handler scrolls; the touch reaches it after editing has ended.
    auto scrolls = view->touch;
    auto owner = Owner(&screen);
    // Replaces the scroller's touch handler but passes each event on to the one saved above, so
    // dragging still works. Editing ends on the Began phase alone, not again for each move of the
    // finger.
    view->touch = [owner, endEditing, scrolls](TouchEvent& e) {
        if (e.phase == Phase::Began && !owner.gone()) endEditing();
        return scrolls ? scrolls(e) : false;
    };
    view->tap = [owner, endEditing](TapEvent&) {
        if (!owner.gone()) endEditing();
        return true;
    };
}

void fetchErrorTexts(NavigationView& screen, Loader::OverlayPtr& loaderAnim,
                     std::function<void(const service::ServiceError*)> onFailure) {
    // The catalogue sits in the globals and outlives the screen, so a later form that finds it
    // present makes no request and shows no loader.
    if (G().ProfileErrorMessages.present()) return;
    auto overlay = Utils::StartLoader(rt().contentHeight() / 2);
    // The callbacks capture the overlay itself, not the screen's loaderAnim, so they can stop the
    // loader after the screen is gone.
    loaderAnim = overlay;
    // The loader blocks every touch: it goes whatever became of the screen.
    ServerCalls_v2::GetErrorMessages(
        static_cast<int>(ErrorGroup::Profile),
        [overlay](service::Value) { Utils::stopLoader(overlay); },
        [overlay, failed = whileShown(Owner(&screen), std::move(onFailure))](
            const service::ServiceError* e) mutable {
            Utils::stopLoader(overlay);
            // The loader is stopped before this call, which does nothing when the screen is no
            // longer shown.
            failed(e);
        });
}

GroupPtr showErrors(NavigationView& screen, const std::vector<std::string>& texts) {
    auto dialog = UIUtils::getErrorsDialog(texts);
    if (!dialog) return nullptr;
    // Placing the dialog in the main group makes it part of the screen, so it goes away with it.
    if (screen.mainGroup) screen.mainGroup->insert(dialog);
    return dialog;
}

}  // namespace form

// ================================================================ the log-in form

namespace {

const Color kWhite = Color::rgba(255, 255, 255);
// Children are centred by halving the spare width: the boxes start at (303 - 283) / 2 = 10 and the
// buttons at (303 - 284) / 2 = 9.5.
constexpr double kPanelWidth = 303;
constexpr double kBoxW = 283, kBoxH = 55;
constexpr double kButtonW = 284, kButtonH = 59;

// The first argument is the position across and goes into Top; the second is the position down and
// goes into Left. Keep that order when calling.
TextBoxesParams boxParams(double x, double y) {
    TextBoxesParams p;
    p.Top = x;
    p.Left = y;
    p.HintColor = {150, 150, 150, 255};
    p.TextColor = {0, 0, 0, 255};
    return p;
}

TextBoxRecord emailBox(double y) {
    TextBoxRecord r;
    // The editable width is the box picture's 283 less a margin of 10 on both sides; the callers
    // add the left margin to the boxes' origin.
    r.x = 0, r.y = y, r.width = 263, r.height = kBoxH;
    r.hint = "Email address";
    r.InputType = TextFieldInputType::Email;
    return r;
}

// One row of the recovery reply, read field by field.
struct RecoveryRow {
    rec::Record row;
    std::string text() const {
        const Json* v = row.field("Text");
        // A number is accepted as well as a string, so 42 is drawn as "42"; a missing text becomes
        // an empty string.
        if (v && v->is_number()) return toJsonText(*v);
        return rec::asText(v).value_or("");
    }
    std::string font() const {
        const Json* v = row.field("FontType");
        // The lookup takes a string, so a whole number such as 2 is turned into "2" first. A type
        // with no known font falls back to the system font.
        std::optional<std::string> type =
            v && v->is_number_integer() ? std::to_string(v->get<int64_t>()) : rec::asText(v);
        return Utils::getFontByType(type).value_or(fonts::systemFont);
    }
    double size() const { return Utils::fontSizeFrom(row.field("FontSize")); }
    std::vector<int> colour() const {
        rec::Record c = row.sub("RgbColor");
        auto part = [&](const char* k) {
            // A missing channel counts as 255, so a row with no colour at all is drawn white.
            return static_cast<int>(rec::asInt(c.field(k)).value_or(255));
        };
        return {part("R"), part("G"), part("B")};
    }
};

}  // namespace

GroupPtr Login::GetScreen() {
    // Comes first because the panel, the pane and the text boxes are all put into the scroller.
    CreateBaseScreen({.scrollerHeight = scrollerHeight() + tabBarHeight});
    SetBalanceGroupVisible(false);

    double panelBottom = createLoginForm();
    createForgotPassPane(panelBottom + 5);

    // These lambdas capture a bare this. That holds because each helper checks that the screen is
    // still there before running them.
    form::endEditingOnScroller(*this, [this] { endEditing(); });
    form::fetchErrorTexts(*this, loaderAnim,
                          [this](const service::ServiceError*) { loaderAnim = nullptr; });
    form::wrapBackFunc(
        *this, [this] { endEditing(); }, backFunc2);
    return mainGroupPtr();
}

void Login::endEditing() {
    // Either component may still be null, since the two are built one after the other.
    if (TextBoxesInst) TextBoxesInst->stopCommenting();
    if (TextBoxInst) TextBoxInst->stopCommenting();
}

double Login::createLoginForm() {
    const double left = (rt().contentWidth() - kPanelWidth) / 2, top = 10;
    auto panel = newGroup(scroller.get());
    panel->name = "loginPanel";
    panel->x = left, panel->y = top;
    // The background is made first so that it lies beneath the other children. Its height of 10 is
    // provisional and is replaced once the link's height is known.
    auto bg = newRoundedRect(panel.get(), 0, 0, kPanelWidth, 10, 8);
    bg->setFillColor(0, 0, 0);

    const double bx = (kPanelWidth - kBoxW) / 2;
    auto email =
        newImageRect(panel.get(), "Images/Login/login_email-address-box.png", kBoxW, kBoxH);
    email->x = bx, email->y = 10;
    auto pass = newImageRect(panel.get(), "Images/Login/login_password-box.png", kBoxW, kBoxH);
    pass->x = bx, pass->y = 10 + kBoxH + 10;
    const double buttonTop = pass->y + kBoxH + 10;
    auto button = form::actionButton(panel.get(), (kPanelWidth - kButtonW) / 2, buttonTop, kButtonW,
                                     kButtonH, "Images/Login/login-and-send-btn.png", "Login", 19,
                                     [this] { submitLogin(); });
    button->name = "loginButton";

    auto link =
        newText(panel.get(), "Forgot your password?", 0, buttonTop + kButtonH + 10, TextFont, 17);
    link->name = "forgotLink";
    link->x = (kPanelWidth - link->contentWidth()) / 2;
    link->setTextColor(255, 255, 255);
    form::underline(panel.get(), *link, kWhite);
    link->tap = [this](TapEvent&) {
        toggleForgotPassPane();
        return true;
    };
    // Traced from the top: boxes at 10 and 75, button at 140, link at 209. With a link 20 high the
    // panel is 209 + 20 + 12 = 241 tall and the method returns 10 + 241 = 251.
    const double height = link->y + link->contentHeight() + 12;
    bg->setSize(kPanelWidth, height);

    auto boxes = std::make_shared<TextBoxRecords>();
    // The order of the records matters: submitLogin reads the address at index 0 and the password
    // at index 1.
    boxes->push_back(emailBox(0));
    TextBoxRecord password;
    // The offset is one box plus the gap of 10, which matches the distance between the two
    // pictures (75 - 10 = 65). Change both together.
    password.x = 0, password.y = kBoxH + 10, password.width = 263, password.height = kBoxH;
    password.hint = "Password";
    password.IsPassword = true;
    boxes->push_back(password);
    TextBoxesInst = TextBoxesComponent::New(boxes, boxParams(left + bx + 10, top + 10));
    TextBoxesInst->addTo(scroller);
    TextBoxesInst->SetScroller(scroller);
    TextBoxesInst->SetScrollingEnabled(false);
    return top + height;
}

void Login::createForgotPassPane(double top) {
    const double left = (rt().contentWidth() - kPanelWidth) / 2;
    auto pane = std::make_shared<ForgotPassPane>();
    pane->name = "forgotPassPane";
    scroller->insert(pane);
    pane->x = left, pane->y = top;

    auto pointer = newImageRect(pane.get(), "Images/Login/login_tryangle.png", 23, 10);
    pointer->x = (kPanelWidth - 23) / 2;
    // Starts 10 down to leave room for the pointer above it, which is why its final height is the
    // pane's height less 10.
    auto bg = newRoundedRect(pane.get(), 0, 10, kPanelWidth, 10, 8);
    bg->setFillColor(0, 0, 0);

    auto text = Utils::autoWrappedText(
        "Enter the email address you use to log in",
        {.font = TextFont, .size = 17, .color = {255, 255, 255}, .width = kBoxW, .centered = true});
    pane->insert(text);
    text->x = (kPanelWidth - kBoxW) / 2, text->y = 20;
    const double boxTop = text->y + text->contentHeight() + 10;
    auto box = newImageRect(pane.get(), "Images/Login/login_email-address-box.png", kBoxW, kBoxH);
    box->x = (kPanelWidth - kBoxW) / 2, box->y = boxTop;
    const double buttonTop = boxTop + kBoxH + 10;
    auto send = form::actionButton(pane.get(), (kPanelWidth - kButtonW) / 2, buttonTop, kButtonW,
                                   kButtonH, "Images/Login/login-and-send-btn.png", "Send", 19,
                                   [this] { sendPasswordRecovery(); });
    send->name = "sendButton";
    const double height = buttonTop + kButtonH + 10;
    bg->setSize(kPanelWidth, height - 10);

    auto boxes = std::make_shared<TextBoxRecords>();
    boxes->push_back(emailBox(0));
    // The field stands in the scroller, over the pane's box picture. The pane's left and top are
    // therefore added to the picture's place, plus the margin of 10.
    TextBoxInst = TextBoxesComponent::New(boxes, boxParams(left + box->x + 10, top + boxTop));
    TextBoxInst->addTo(scroller);
    TextBoxInst->SetScroller(scroller);
    TextBoxInst->SetScrollingEnabled(true, scroller);

    // The page is white, so the white cover hides the pane; its taps go no further.
    auto cover = std::make_shared<PaneCover>(kPanelWidth, height);
    cover->name = "paneCover";
    cover->setFillColor(255, 255, 255);
    // Inserted after the pane and its text box so that it lies over both.
    scroller->insert(cover);
    cover->x = left, cover->y = top;
    // Remembers the resting place; toggleForgotPassPane compares against it to tell whether the
    // pane is hidden.
    cover->origY = cover->y;
    cover->touch = [this](TouchEvent&) {
        endEditing();
        return true;
    };
    cover->tap = [this](TapEvent&) {
        endEditing();
        return true;
    };
    pane->controlsGroupForeground = cover;
    forgotPassPane = pane;
}

void Login::toggleForgotPassPane() {
    if (!forgotPassPane) return;
    auto& cover = forgotPassPane->controlsGroupForeground;
    tran::Params p;
    p.time = 500;
    p.transition = Easing::InOutQuad;
    // A cover at rest slides to the content height and uncovers the pane. From any other place, a
    // half-finished slide included, it returns. With origY 256 and a content height of 480, the
    // first tap sends it to 480 and the next one back to 256.
    p.y = cover->y == cover->origY ? rt().contentHeight() : cover->origY;
    tran::to(cover, p, Owner(this));
}

void Login::submitLogin() {
    endEditing();
    // Read after editing has ended. The indexes follow the order of the records in
    // createLoginForm, and at() throws if a value is missing.
    auto values = TextBoxesInst->getValues();
    service::LoginParams params;
    params.account = static_cast<int>(Account::Pictowits);
    params.email = values.at(0);
    params.pass = values.at(1);
    ServerCalls_v2::Login(
        params,
        [email = *params.email, pass = *params.pass,
         shown = whileShown(Owner(this),
                            [this] {
                                // The opener's callback is DoLogin, which logs in again with what
                                // has just been stored; this reply's own data is not used. The
                                // form closes after that.
                                if (loginSucceed) loginSucceed(true);
                                if (backFunc) backFunc();
                            })](service::Value) mutable {
            // Storing must come before shown(), because DoLogin reads the kind and the address
            // back. It also happens when the player has closed the form while waiting, whereas
            // shown() then does nothing.
            form::storeCredentials(email, pass);
            shown();
        },
        whileShown(Owner(this), [](const service::ServiceError* e) {
            if (auto text = form::failureText(e)) UIUtils::getErrorsDialog({*text});
        }));
}

bool Login::validateEmail(const std::string& value) {
    // No dialog on success. An empty value gets its own message, and the answer is false even when
    // the catalogue has no text to show.
    if (Utils::isEmailValid(value)) return true;
    auto texts = form::errorTexts(
        {value.empty() ? ProfileErrorType::EmptyEmail : ProfileErrorType::EmailNotValid});
    if (auto dialog = form::showErrors(*this, texts)) messageGroup = dialog;
    return false;
}

void Login::sendPasswordRecovery() {
    endEditing();
    auto values = TextBoxInst->getValues();
    const std::string value = values.empty() ? "" : values.front();
    // Checked before validateEmail, so a code does not have to look like an address.
    if (Utils::isDebugModeCode(value)) {
        native().setKeyboardFocus(nullptr);
        Utils::showDebugModeScreen();
        return;
    }
    if (!validateEmail(value)) return;
    ServerCalls_v2::RequestPasswordRecovery(
        value, whileShown(Owner(this), [this](service::Value reply) { showRecoveryReply(reply); }),
        whileShown(Owner(this), [](const service::ServiceError* e) {
            if (auto text = form::failureText(e)) UIUtils::getErrorsDialog({*text});
        }));
}

GroupPtr Login::showRecoveryReply(const service::Value& reply) {
    auto popUp =
        UIUtils::getWhiteBGMessageScreen("Images/Login/forgot-password-pop-up_BG.png", true);
    popUp->name = "recoveryPopUp";
    auto& img = popUp->msgImg;
    // Without its picture there is nothing to place rows against, so the pop-up is returned as it
    // is.
    if (!img) return popUp;

    std::vector<RecoveryRow> rows;
    // A reply that does not hold the expected list leaves rows empty, and the pop-up shows its
    // picture alone.
    if (auto list = service::valueOf(reply, "RequestPasswordRecovery", service::Shape::List))
        for (auto& row : *list) rows.push_back({rec::Record(std::move(row))});
    struct Place {
        double gap;  // from the bottom of what stands above
        double spacing;
    };
    // Rows 1 to 7; the separator stands under row 4.
    const Place places[] = {{30, 1.5}, {0, 1.5}, {-2, 1.1}, {-4, 1.1},
                            {10, 1.5}, {0, 1.5}, {0, 1.5}};
    const double width = img->contentWidth() - 10;
    double bottom = img->y;
    // The limit of 7 also keeps the index inside places, which has one entry for each drawable
    // row.
    for (size_t i = 0; i < rows.size() && i < 7; ++i) {
        const RecoveryRow& r = rows[i];
        const double top = bottom + places[i].gap;
        // Holds the running edge when a row yields no text group: the next row then starts from
        // here. Otherwise the row's height is added below. With the picture at 100 and a first row
        // 20 high, row 1 stands at 130, row 2 at 150, and row 3 starts 2 units above row 2's
        // bottom.
        bottom = top;
        const std::string text = r.text();
        auto lines = Utils::autoWrappedText(text, {.font = r.font(),
                                                   .size = r.size(),
                                                   .color = r.colour(),
                                                   .width = width,
                                                   .centered = true,
                                                   .lineSpacing = places[i].spacing});
        if (lines) {
            lines->name = "recoveryRow" + std::to_string(i + 1);
            popUp->insert(lines);
            lines->x = img->x + 5, lines->y = top;
            bottom = top + lines->contentHeight();
        }
        if (i == 3) {
            auto sep = newImageRect(popUp.get(), "Images/Login/pass_rec_sep.png", 226, 1);
            sep->x = img->x + (img->contentWidth() - 226) / 2, sep->y = bottom;
            // Row 5 is measured from under the separator, so its gap of 10 begins below this
            // one-unit line.
            bottom = sep->y + 1;
        }
        if (i == 6 && lines) {
            const Rect2 b = lines->contentBounds();
            const Color c = Color::rgba(r.colour()[0], r.colour()[1], r.colour()[2]);
            auto line = newLine(popUp.get(), b.x, b.y + b.h - 2, b.x + b.w - 2, b.y + b.h - 2);
            line->fill = c;
            auto area = Utils::hitArea(popUp.get(), b.x, b.y - 5, b.w, b.h * 1.5);
            area->name = "mailLink";
            area->tap = [text](TapEvent&) {
                native().showMailComposer(text, "", "");
                return true;
            };
        }
    }
    return popUp;
}

}  // namespace login
