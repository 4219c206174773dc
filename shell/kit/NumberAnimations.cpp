/*
 * Counts a label's number up or down in timed steps, draws progress bars, and plays a small
 * animation of two brain pictures turning around an amount. A count lives in one shared Count,
 * which the timer's callback holds and advances until the target has been shown and onDone has
 * run. The functions that create a CoinsAnimation only lay it out; its play runs the sequence,
 * with spend choosing between a gain and a cost. The group stays on the display after play, so
 * removing it is left to its user.
 */
#include "shell/kit/NumberAnimations.h"

#include <any>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/core/Timer.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/tran.h"

using namespace platform;

namespace Utils {

namespace {

// A text that is a number as a whole (blanks around it allowed), as the game reads one.
std::optional<double> numberIn(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod skips leading blanks and stops at the first character that does not fit: " 12 " gives
    // 12, while "12 pts", "inf" and "nan" are refused by the checks below.
    double v = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(v)) return std::nullopt;
    while (*end && std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (*end) return std::nullopt;
    return v;
}

// A printf format of one number applied to v; nothing for a format of another shape.
std::optional<std::string> formatOne(const std::string& format, double v) {
    // With v 45.7, "%d%%" gives "45%". A second conversion, "%s", "%ld" or "%*d" gives nothing, so
    // snprintf is never asked to read an argument that was not passed.
    std::string out;
    bool done = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        if (done) return std::nullopt;
        size_t j = i + 1;
        while (j < format.size() && std::strchr("-+ #0123456789.", format[j])) ++j;
        if (j >= format.size()) return std::nullopt;
        const char conv = format[j];
        std::string spec = format.substr(i, j - i);
        char buf[128];
        int n = -1;
        if (conv == 'd' || conv == 'i') {
            // Written as a negation so that NaN is refused too; the bound keeps the cast to long
            // long in range.
            if (!(std::fabs(v) < 9e18)) return std::nullopt;
            n = std::snprintf(buf, sizeof buf, (spec + "lld").c_str(), static_cast<long long>(v));
        } else if (std::strchr("fFeEgG", conv)) {
            n = std::snprintf(buf, sizeof buf, (spec + conv).c_str(), v);
        } else {
            return std::nullopt;
        }
        // snprintf returns the full length even when it cuts the text, so a result of 128
        // characters or more is refused and not shown short.
        if (n < 0 || n >= static_cast<int>(sizeof buf)) return std::nullopt;
        out += buf;
        done = true;
        i = j;
    }
    return out;
}

// The pointer form of any_cast gives null for another type instead of throwing: a number stored as
// int counts as absent when double is asked for.
template <class T>
const T* dataOf(const DisplayObject& o, const std::string& key) {
    auto it = o.data.find(key);
    return it == o.data.end() ? nullptr : std::any_cast<T>(&it->second);
}

// The visible text wins, then the stored number as txtF shows it, then the raw number, then 0. For
// a label reading "12 pts" with number 12.7, a txtF of "%d" starts the count at 12, while "%d pts"
// yields no plain number and starts it at 12.7.
double startOf(const TextObject& label) {
    if (auto n = numberIn(label.text())) return *n;
    const double* number = dataOf<double>(label, "number");
    if (!number) return 0;
    if (const std::string* txtF = dataOf<std::string>(label, "txtF"))
        if (auto shown = formatOne(*txtF, *number))
            if (auto n = numberIn(*shown)) return *n;
    return *number;
}

// Longer distances take larger steps, which limits their count: 49 needs 49 steps of 1, 50 needs 7
// steps of 8 with the last cut short, and 1500 needs 24 steps of 64.
double stepFor(double distance) {
    if (distance < 50) return 1;
    if (distance < 500) return 8;
    if (distance < 1000) return 16;
    if (distance < 1500) return 32;
    return 64;
}

// Drops the fraction towards zero, so 12.7 reads 12; v must fit in a long long.
std::string wholeText(double v) {
    return std::to_string(static_cast<long long>(v));
}

// Whole numbers without a fraction; others as printf's %g.
std::string numberText(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e18) return wholeText(v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

struct Count {
    std::weak_ptr<TextObject> label;
    double current, target, step;
    bool up;
    std::function<void()> onDone;

    // True once the count is over.
    bool advance() {
        // The end is noticed one call after the target is shown: from 0 to 10 in steps of 1, the
        // tenth call shows 10 and the eleventh runs onDone.
        if (up ? current >= target : current <= target) {
            if (auto fn = std::move(onDone)) fn();
            return true;
        }
        current += up ? step : -step;
        // Cuts the last step: from 48 towards 50, a step of 8 would show 56.
        if (up ? current > target : current < target) current = target;
        if (auto l = label.lock()) l->setText(wholeText(current));
        return false;
    }
};

}  // namespace

void raiseNumberAnim(const std::shared_ptr<TextObject>& label, double target, double duration,
                     std::function<void()> onDone, std::optional<bool> sound) {
    if (!label) return;
    auto count = std::make_shared<Count>();
    count->label = label;
    count->current = startOf(*label);
    count->target = target;
    count->up = target >= count->current;
    const double distance = std::fabs(target - count->current);
    count->step = stepFor(distance);
    count->onDone = std::move(onDone);
    // An absent value compares unequal to false, so the sound plays unless false was passed.
    if (sound != false)
        Sounds::play(count->up ? "new/Brain_Cells_PitchUp.mp3" : "new/Brain_Cells_PitchDown.mp3");
    // The first step shows at once. A count that starts at its target ends here with onDone
    // already run, so the division by distance below never meets zero.
    if (count->advance()) return;
    // Repeating, so the steps keep their pace on average while the timer fires at most once a
    // frame.
    const double interval = duration / distance / count->step;
    timer::performWithDelay(
        interval,
        [count](TimerEvent& e) {
            if (count->advance()) timer::cancel(e.handle);
        },
        0, label);
}

// ---------------------------------------------------------------- progress bars

namespace {
GroupPtr progressBar(double total, double current, Rect2 fill, Color colour,
                     const std::string& frame, double frameW, double frameH) {
    Print("barLength=" + numberText(current) + "/" + numberText(total));
    auto bar = std::make_shared<Group>();
    bar->name = "progressBar";
    // A total of 0 would divide by zero, so the bar then has no fill. With total 200 and current
    // 50, a fill 90 wide is drawn 22.5 wide.
    if (total != 0) {
        auto r = newRect(bar.get(), fill.x, fill.y, fill.w * (current / total), fill.h);
        r->name = "fill";
        r->fill = colour;
    }
    newImageRect(bar.get(), frame, frameW, frameH);
    return bar;
}
}  // namespace

GroupPtr CreateSmallProgressBar(double total, double current) {
    auto bar = progressBar(total, current, {4, 3, 90, 15}, Color::rgba(231, 140, 3, 255),
                           "Images/Dashboard/Dashboard_player_progress.png", 98, 20);
    auto text = newText(bar.get(), numberText(current) + "/" + numberText(total), 41,
                        2 + G().fontfixH, TextFont, 10);
    text->setTextColor(255, 255, 255);
    return bar;
}

GroupPtr CreateProgressBar(double total, double current) {
    auto bar = progressBar(total, current, {8, 20, 180, 25}, Color::rgba(240, 40, 90, 255),
                           "Images/PopUp/process-bar.png", 245, 65);
    // Only the total is written, centred on x 212, to the right of the track that ends at 188.
    auto text = newText(bar.get(), numberText(total), 212, 18 + G().fontfixH, TextFontBold, 24);
    text->anchorX = 0.5;
    text->setTextColor(255, 255, 255);
    return bar;
}

// ---------------------------------------------------------------- brain-cell animations

namespace {
// Turning about its bottom-left corner.
std::shared_ptr<ImageObject> piece(Group* parent, const std::string& file, double w, double h,
                                   double x, double y, bool mirrored) {
    auto img = newImageRect(parent, file, w, h);
    img->anchorX = 0, img->anchorY = 1;
    img->x = x, img->y = y;
    // Flipping about the left edge puts the picture to the left of x: in CreateCoinsAnimation the
    // two cover 0 to 36 and -31 to 5, overlapping by 5.
    if (mirrored) img->xScale = -1;
    return img;
}

// Puts the group's centre, as it stands now, at (x, y).
void centreAt(Group& g, double x, double y) {
    // Measured once, so the children must be in place before the call; moving or resizing them
    // later shifts the visible centre.
    Rect2 b = g.localBounds();
    g.x = x - (b.x + b.w / 2);
    g.y = y - (b.y + b.h / 2);
}

tran::Params turn(double degrees, double time, double delay) {
    tran::Params p;
    p.time = time;
    p.delay = delay;
    p.rotation = degrees;
    return p;
}
}  // namespace

CoinsAnimationPtr CreateCoinsAnimation(Group* parent, double x, double y, double amount) {
    auto a = std::make_shared<CoinsAnimation>();
    a->name = "coinsAnimation";
    a->first = piece(a.get(), "Images/brain.png", 36, 43, 0, 0, false);
    a->second = piece(a.get(), "Images/brain.png", 36, 43, 5, 0, true);
    a->label = newText(a.get(), "+" + numberText(amount), 0, 0, TextFontBold, 20);
    a->label->anchorX = a->label->anchorY = 0.5;
    a->label->setTextColor(255, 255, 255);
    // Already small when centreAt measures, so a long amount hardly affects the centre.
    a->label->xScale = a->label->yScale = 0.1;
    centreAt(*a, x, y);
    if (parent) parent->insert(a);
    return a;
}

CoinsAnimationPtr CreateBoostCoinsAnimation(Group* parent, double amount, bool compact) {
    auto a = std::make_shared<CoinsAnimation>();
    a->name = "boostCoinsAnimation";
    a->spend = true;
    a->first = piece(a.get(), "Images/Boosters/half-brain.png", 11, 14, 20, 7, false);
    a->second = piece(a.get(), "Images/Boosters/half-brain.png", 11, 14, 21, 7, true);
    const double fontfixH = G().fontfixH;
    a->label = newText(a.get(), numberText(amount), 0, 0, TextFont, 14);
    a->label->anchorX = 0.5;
    if (compact) {
        a->label->setTextColor(0, 0, 0);
        a->label->x = 20, a->label->y = fontfixH - 23;
    } else {
        a->label->anchorY = 0.5;
        a->label->setTextColor(255, 255, 255);
        a->label->x = 0, a->label->y = fontfixH;
    }
    centreAt(*a, 0, 0);
    // Replaces the y that centreAt has just set; x stays centred.
    if (compact) a->y = -12;
    if (parent) parent->insert(a);
    return a;
}

// With the default delay the brains turn and the label pops from 1000 to 1300 ms, everything holds
// until 1700, and the fade and the turn back end at 2000. A cost puts its minus before the current
// text, so each further play would add another.
void CoinsAnimation::play(std::optional<double> delay) {
    const double wait = delay.value_or(1000);
    if (spend) {
        label->x = 20, label->y = 0;
        label->setText("-" + label->text());
    } else {
        label->alpha = 0;
        label->y = -25;
    }
    label->xScale = label->yScale = 0.1;

    tran::to(first, turn(25, 300, wait), this);
    tran::to(second, turn(-25, 300, wait), this);
    tran::Params pop;
    pop.time = 300;
    pop.delay = wait;
    pop.xScale = pop.yScale = 1;
    pop.y = -10;
    // Only a gain's label was hidden above; a cost's stays visible, small, through the delay.
    if (!spend) pop.alpha = 1;
    pop.onComplete = [this](const ObjPtr&) {
        tran::Params out;
        out.time = 300;
        out.delay = 400;
        out.alpha = 0;
        // A gain's label sinks from -10 back to 0 as it fades, while a cost's fades where it
        // stands.
        if (!spend) out.y = 0;
        tran::to(label, out, this);
        tran::to(first, turn(0, 300, 400), this);
        tran::to(second, turn(0, 300, 400), this);
    };
    tran::to(label, pop, this);
}

}  // namespace Utils
