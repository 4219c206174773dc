// The tutorial: twelve picture pages turned by taps or swipes, a skip area in the corner of each,
// and the last page's action, which also lets the board show its header tips. The opener places
// the screen, slides it in and out through its `Close`, and decides what follows.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/core/Display.h"
#include "shell/kit/Screen.h"
#include "shell/kit/SlideView.h"

namespace playboard {

class Wizard : public Screen {
  public:
    static constexpr int pageCount = 12;

    // alternate selects nothing; onDone runs from the last page's action only. The screen is
    // made on the top level; the opener inserts it, moves it and sets its `Close`.
    static std::shared_ptr<Wizard> GetScreen(std::optional<bool> alternate = std::nullopt,
                                             std::function<void()> onDone = {});

    const std::shared_ptr<SlideView>& slides() const { return slides_; }
    // Click, the do-nothing close action in `closeCB`, the opener's `Close`; handled.
    bool closeAction();

  protected:
    Wizard() = default;

  private:
    void build();
    platform::ObjPtr buildPage(int n);
    void finish();

    std::function<void()> onDone_;
    bool closed_ = false;
    std::shared_ptr<SlideView> slides_;
};

}  // namespace playboard
