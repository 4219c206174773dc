/*
 * Keeps the stack of back-key listeners, and builds and later takes down a full-screen page with a
 * bar, a scroller and a balance header. The arrow, the logo and the back key start out with the
 * same function from baseClose, which leaves the real work to closeStep 100 ms later. One stack in
 * the globals serves all screens, so a key press reaches the live listener pushed last.
 * CreateBaseScreen needs the screen to be owned by a shared_ptr already, because its closures take
 * weak handles to it.
 */
#include "shell/kit/NavigationView.h"

#include <string>

#include "platform/core/Guard.h"
#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "platform/device/NativeUI.h"
#include "shell/base/Utils.h"
#include "shell/kit/UIUtils.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

// ---------------------------------------------------------------- the back-key stack

void Stack::Push(const ObjPtr& element) {
    elements.push_back(element);
    elementsNum = static_cast<int>(elements.size());
}

ObjPtr Stack::Pull() {
    if (elements.empty()) return nullptr;
    // The entry leaves the stack even when its object has died, so a null result does not mean the
    // stack is empty; runAndroidBack therefore loops on elementsNum and not on the result.
    auto newest = elements.back().lock();
    elements.pop_back();
    elementsNum = static_cast<int>(elements.size());
    return newest;
}

void addAndroidBackListener(const ObjPtr& listener) {
    if (!listener) throw std::invalid_argument("addAndroidBackListener ERROR. listener is nil");
    if (!listener->onAndroidBack)
        throw std::invalid_argument("addAndroidBackListener ERROR. listener.onAndroidBack is nil");
    auto& stack = G().androidBackListenersStack;
    if (!stack) stack = std::make_shared<Stack>(Stack::New());
    stack->Push(listener);
}

void holdAndroidBack(const ObjPtr& listener) {
    // The listener stores this function itself, so a shared handle inside it would form a cycle
    // and keep the pop-up alive.
    std::weak_ptr<DisplayObject> weak = listener;
    listener->onAndroidBack = [weak] {
        // This press took it off the stack: back on top, so the next press stops here too.
        if (auto l = weak.lock()) addAndroidBackListener(l);
        return true;
    };
    addAndroidBackListener(listener);
}

bool runAndroidBack() {
    // Held here: the listener may close the very screen that registered the stack entry.
    auto stack = G().androidBackListenersStack;
    if (!stack) return false;
    while (stack->elementsNum > 0) {
        auto entry = stack->Pull();
        // An entry skipped here has already been pulled and is not put back: a listener that is
        // off the display when the key is pressed must register again.
        if (!entry || entry->isRemoved() || !entry->parent() || !entry->onAndroidBack) continue;
        // A copy, so the running function stays intact if it replaces onAndroidBack. Its own
        // result is ignored: the press counts as used.
        auto fn = entry->onAndroidBack;
        fn();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- the base screen

double NavigationView::scrollerHeight() {
    double content = Runtime::exists() ? rt().contentHeight() : 568;
    return content - navigationBarHeight - tabBarHeight - 5;
}

GroupPtr NavigationView::GetScreen() {
    CreateBaseScreen();
    return mainGroupPtr();
}

GroupPtr NavigationView::mainGroupPtr() {
    if (!mainGroup) return nullptr;
    return std::static_pointer_cast<Group>(shared_from_this());
}

void NavigationView::SetBalanceGroupVisible(bool visible) {
    if (visible) {
        auto header = UIUtils::getMyBalanceGroup();
        insert(header);
        myBalanceGroup = header;
    } else {
        myBalanceGroup = Utils::removeObject(myBalanceGroup);
    }
}

namespace {
using Utils::swallow;

using Utils::hitArea;
}  // namespace

void NavigationView::CreateBaseScreen(const Options& options) {
    const double height = options.scrollerHeight.value_or(scrollerHeight());
    const double width = Runtime::exists() ? rt().contentWidth() : 320;
    const double contentHeight = Runtime::exists() ? rt().contentHeight() : 568;

    auto bar = std::make_shared<NavigationBar>();
    bar->name = "navigationBar";
    auto black = newRect(bar.get(), 0, 0, 360, 22);
    black->setFillColor(0, 0, 0);
    swallow(*black);
    auto grey = newRect(bar.get(), 0, 22, 360, 22);
    grey->setFillColor(67, 67, 67);
    swallow(*grey);

    auto back = newGroup(bar.get());
    back->name = "backButton";
    back->x = 0, back->y = 3;
    hitArea(back.get(), 0, 0, 43, 33);
    if (auto arrow = newImageRect(back.get(), "Images/BackB.png", 33, 23))
        arrow->x = 5, arrow->y = 5;
    bar->backButton = back;

    const double logoX = back->x + 43 + 5, logoY = 22 - 12 - 2;
    if (auto logo = newImageRect(bar.get(), "Images/Logo.png", 118, 24))
        logo->x = logoX, logo->y = logoY;
    // With the logo at 48, 8 this area starts at 43, 3, just where the back button's area ends, so
    // the two do not overlap.
    auto logoRect = hitArea(bar.get(), logoX - 5, logoY - 5, 128, 34);
    logoRect->name = "logoRect";
    bar->logoRect = logoRect;

    auto bg = std::make_shared<RectObject>(width, contentHeight);
    bg->name = "mainGroupBg";
    bg->x = 0, bg->y = navigationBarHeight;
    bg->setFillColor(255, 255, 255);
    swallow(*bg);

    widget::ScrollViewOptions so;
    so.left = 0, so.top = navigationBarHeight;
    so.width = width, so.height = height;
    so.hideBackground = true;
    auto scroll = widget::newScrollView(nullptr, so);
    scroll->name = "scroller";

    mainGroup = this;
    navigationBar = bar;
    scroller = scroll;
    mainGroupBg = bg;
    backFunc = baseClose();
    exited = false;

    // Later children draw in front: the page lies at the bottom, the bar covers rows scrolled up
    // beneath it, and the balance header comes last.
    insert(bg);
    insert(scroll);
    insert(bar);

    SetBalanceGroupVisible(true);

    if (auto& registry = G().insertScreenToCntainersArr) registry(shared_from_this());

    // Takes the close as it is now: a derived screen that wraps backFunc later changes the arrow
    // and the logo but not the back key, which needs its own onAndroidBack.
    scroller->onAndroidBack = [close = backFunc] {
        close();
        return true;
    };
    addAndroidBackListener(scroller);

    // Whatever backFunc holds when the tap comes.
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    auto onTap = [weak](TapEvent&) {
        if (auto self = std::static_pointer_cast<NavigationView>(weak.lock()))
            if (auto fn = self->backFunc) fn();
        return true;
    };
    back->tap = onTap;
    logoRect->tap = onTap;
}

std::function<void()> NavigationView::baseClose() {
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    return [weak] {
        auto self = std::static_pointer_cast<NavigationView>(weak.lock());
        if (!self) return;
        self->exited = true;
        // A screen already swept away by a plain removal stays as that removal left it.
        if (self->isRemoved()) return;
        // Unowned, and holding the screen for its 100 ms: a sweep in between does not stop it.
        timer::performWithDelay(100, [self] { self->closeStep(); });
    };
}

void NavigationView::closeStep() {
    // Two taps within the 100 ms start two timers; the second step finds mainGroup null and stops
    // here or just below.
    if (!mainGroup && !scroller) return;
    rt().guard("hiding the keyboard", [] { native().setKeyboardFocus(nullptr); });
    scroller = Utils::removeObject(scroller);
    if (!mainGroup) return;
    mainGroup = nullptr;
    if (auto fn = std::move(Close)) {
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly
        // to keep Close from running twice.
        Close = nullptr;
        platform::guarded("screen Close", fn);
    }
    finishClose();
}
