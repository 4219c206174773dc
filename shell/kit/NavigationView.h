// The base of the full-screen screens that open over a scene (a navigation bar with the back
// arrow and the logo, a white page, a scroller, the balance header), and the back-key stack.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Display.h"
#include "platform/widget/ScrollView.h"
#include "shell/base/Globals.h"
#include "shell/kit/Screen.h"

namespace UIUtils {
class BalanceGroup;
}

// Last in, first out. Entries are weak: the stack never keeps a screen alive.
class Stack {
  public:
    static Stack New() { return Stack{}; }
    void Push(const platform::ObjPtr& element);
    // The newest entry, taken off the stack; null when the stack is empty or the entry has gone.
    platform::ObjPtr Pull();

    std::vector<std::weak_ptr<platform::DisplayObject>> elements;  // oldest first
    int elementsNum = 0;
};

// Registers a display object whose onAndroidBack the back key may run. Throws for a null
// listener or one without onAndroidBack (a caller's fault: it reaches the unhandled-error hook).
void addAndroidBackListener(const platform::ObjPtr& listener);
// The back key's walk: pulls entries newest first, drops those gone, without a display parent or
// without onAndroidBack, and runs the first live one. Tells whether one ran.
bool runAndroidBack();
// For a pop-up the back key does not close: while it shows, the key stops at it and does
// nothing, instead of closing what lies beneath.
void holdAndroidBack(const platform::ObjPtr& listener);

// The bar at the top: two bands, the back arrow and the logo.
class NavigationBar : public platform::Group {
  public:
    platform::GroupPtr backButton;
    std::shared_ptr<platform::RectObject> logoRect;  // the invisible hit area over the logo
};

// A derived screen supplies New (making it with Screen::make) and GetScreen, which calls
// CreateBaseScreen first, fills `scroller` or inserts its groups into `mainGroup` (usually as
// the second child from the bottom) and returns `mainGroup`. It may wrap `backFunc` (calling the
// one it found) or replace `onAndroidBack` of `scroller`.
//
// The screen is its own `mainGroup`: the display parent holds it, nothing else does. Closing by
// the arrow, the logo or the back key marks it `exited` at once and, 100 ms later, takes the
// keyboard away, removes the scroller, runs `Close` once and then close()'s undo list and the
// removal; that step runs even when a plain removal came in between. A plain removal alone
// runs none of it.
class NavigationView : public Screen {
  public:
    static constexpr double navigationBarHeight = ::navigationBarHeight;
    // The default scroller height: the content height less the bar, the tab bar and 5.
    static double scrollerHeight();

    struct Options {
        std::optional<double> scrollerHeight;
    };

    static std::shared_ptr<NavigationView> New(platform::Group* parent = nullptr) {
        return Screen::make<NavigationView>(parent);
    }
    // Builds the base screen and returns `mainGroup`.
    virtual platform::GroupPtr GetScreen();

    // true builds a fresh balance header on top and records it; false removes the recorded one.
    void SetBalanceGroupVisible(bool visible);
    void CreateBaseScreen(const Options& options = {});

    // This screen while it shows, null once closed. Derived screens insert into it.
    NavigationView* mainGroup = nullptr;
    std::shared_ptr<UIUtils::BalanceGroup> myBalanceGroup;  // of mainGroup
    std::shared_ptr<NavigationBar> navigationBar;
    platform::widget::ScrollViewPtr scroller;
    std::shared_ptr<platform::RectObject> mainGroupBg;
    // The screen's close; replaceable. The arrow and the logo call the one current at the tap.
    std::function<void()> backFunc;
    bool exited = false;

  protected:
    NavigationView() = default;
    // `mainGroup` as a shared handle, for GetScreen to return; null once closed.
    platform::GroupPtr mainGroupPtr();

  private:
    // The close that CreateBaseScreen puts into backFunc and onAndroidBack.
    std::function<void()> baseClose();
    void closeStep();
};
