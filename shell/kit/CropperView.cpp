#include "shell/kit/CropperView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/core/Signal.h"
#include "platform/core/Timer.h"
#include "platform/draw/Picture.h"
#include "platform/draw/Renderer.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/UtilsDisplay.h"
#include "shell/kit/tran.h"

using namespace platform;

namespace PinchRotationScaling {
double lengthOf(const Point& a, const Point& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}
}  // namespace PinchRotationScaling

using PinchRotationScaling::lengthOf;

namespace {
const std::string kPad = "                  ";  // the validation lines start with 18 blanks

Point at(const CropperView::TrackingPoint& p) {
    return {p.circle->x, p.circle->y};
}
}  // namespace

std::shared_ptr<CropperView> CropperView::New(const std::optional<CropRecord>& record) {
    bool valid = true;
    if (!record) {
        Utils::Print(kPad + "Error: got invalid params collection: nil");
        valid = false;
    } else {
        if (!record->ImagePath) {
            Utils::Print(kPad + "Error: got invalid ImagePath: nil");
            valid = false;
        }
        if (!record->BaseDir) {
            Utils::Print(kPad + "Error: got invalid BaseDir: nil");
            valid = false;
        }
    }
    if (!valid)
        throw std::invalid_argument("CropperView:new() Error: parameters validation failed");
    auto v = std::make_shared<CropperView>(Key{});
    CropSettings& p = v->params;
    p.Width = record->Width.value_or(100);
    p.Height = record->Height.value_or(100);
    p.ImagePath = *record->ImagePath;
    p.BaseDir = *record->BaseDir;
    p.DoneCB = record->DoneCB;
    p.CancelCB = record->CancelCB;
    p.X = rt().contentWidth() / 2 - p.Width / 2;
    p.Y = rt().contentHeight() / 2 - p.Height / 2;
    v->isDevice = !rt().device().isSimulator();
    return v;
}

void CropperView::switchMultitouchOff() const {
    if (isDevice) rt().input().setMultitouch(false);
}

// ---------------------------------------------------------------- the view

GroupPtr CropperView::getScreen() {
    auto& run = rt();
    const double cw = run.contentWidth(), ch = run.contentHeight();
    const CropSettings& p = params;
    if (isDevice) run.input().setMultitouch(true);
    std::weak_ptr<CropperView> weak = weak_from_this();

    auto group = newGroup(nullptr);
    group->name = "cropperView";
    view = group;

    auto back = newRect(group.get(), 0, 0, cw, ch);
    back->setFillColor(0, 0, 0);
    // The view keeps its cropper: callers may hold the view alone.
    back->touch = [keep = shared_from_this()](TouchEvent&) { return true; };
    back->tap = [](TapEvent&) { return true; };

    if (auto pic = newImage(group.get(), p.ImagePath, p.BaseDir)) {
        pic->name = "cropPhoto";
        double s = cw / pic->width();
        pic->xScale = pic->yScale = s;
        photo = pic;
        pic->touch = [weak](TouchEvent& e) {
            auto self = weak.lock();
            return self && self->moveImage(e);
        };
        std::weak_ptr<ImageObject> weakPic = pic;
        timer::performWithDelay(
            50,
            [weakPic, cw, ch] {
                if (auto ph = weakPic.lock()) {
                    ph->x = cw / 2 - ph->contentWidth() / 2;
                    ph->y = ch / 2 - ph->contentHeight() / 2;
                }
            },
            1, group);
    } else {
        Utils::Print("CropperView: cannot show " + p.ImagePath);
    }

    auto shade = [&](double x, double y, double w, double h) {
        auto r = newRect(group.get(), x, y, w, h);
        r->setFillColor(0, 0, 0, 150);
        r->name = "cropShade";
    };
    shade(0, 0, cw, p.Y);
    shade(0, p.Y + p.Height, cw, ch - (p.Y + p.Height));
    shade(0, p.Y, p.X, p.Height);
    shade(p.X + p.Width, p.Y, cw - (p.X + p.Width), p.Height);

    auto border = newRect(group.get(), p.X, p.Y, p.Width - 1, p.Height);
    border->name = "cropFrame";
    border->setNoFill();
    border->setStrokeColor(255, 255, 255);
    border->setStrokeWidth(2);
    frame = border;

    auto title = newText(group.get(), "Move and scale", cw / 2, 25, TextFont, 20);
    title->anchorX = 0.5;
    title->setTextColor(255, 255, 255);

    // A label on a transparent area that alone answers taps; the pair stands 25 in from its
    // side and ends 10 above the bottom.
    auto button = [&](const std::string& name, const std::string& text, bool right, double inset,
                      std::function<void(CropperView&)> action) {
        auto label = newText(nullptr, text, 0, 0, TextFont, 18);
        label->setTextColor(255, 255, 255);
        double w = std::max(60.0, inset + label->width());
        double h = std::max(30.0, label->height());
        double x = right ? cw - 25 - w : 25;
        double y = ch - 10 - h;
        auto area = newRect(group.get(), x, y, 60, 30);
        area->name = name;
        area->setFillColor(0, 0, 0, 0);
        area->tap = [weak, action](TapEvent&) {
            if (auto self = weak.lock()) action(*self);
            return true;
        };
        group->insert(label);
        label->x = x + inset;
        label->y = y;
    };
    button("cancelButton", "Cancel", false, 0, [](CropperView& v) { v.cancel(); });
    button("chooseButton", "Choose", true, 10, [](CropperView& v) { v.choose(); });

    // Multitouch goes off once the view has left the stage, by whatever road; the points left
    // on the stage (the simulator keeps them) go with it.
    auto watch = std::make_shared<Connection>();
    std::weak_ptr<Group> weakView = group;
    bool device = isDevice;
    *watch = run.addEnterFrame([watch, weakView, weak, device] {
        auto v = weakView.lock();
        if (v && !v->isRemoved() && v->isOnStage()) return;
        if (device) rt().input().setMultitouch(false);
        if (auto self = weak.lock()) {
            for (auto& d : self->dots) Utils::removeObject(d->circle);
            self->dots.clear();
        }
        watch->disconnect();
    });
    return group;
}

// ---------------------------------------------------------------- tracking points

Point CropperView::centroid() const {
    Point c;
    if (dots.empty()) return c;
    for (auto& d : dots) c.x += d->circle->x, c.y += d->circle->y;
    c.x /= static_cast<double>(dots.size());
    c.y /= static_cast<double>(dots.size());
    return c;
}

void CropperView::measureFrom(const Point& centre) {
    for (auto& d : dots) {
        d->distanceBefore = d->distance;
        d->distance = lengthOf(centre, at(*d));
    }
}

void CropperView::addPoint(const TouchEvent& e) {
    auto point = std::make_shared<TrackingPoint>();
    point->circle = newCircle(nullptr, e.x, e.y, 50);
    point->circle->name = "trackingPoint";
    point->circle->alpha = isDevice ? 0 : 0.5;
    std::weak_ptr<CropperView> weak = weak_from_this();
    std::weak_ptr<TrackingPoint> weakPoint = point;
    point->circle->touch = [weak, weakPoint](TouchEvent& ev) {
        auto self = weak.lock();
        auto pt = weakPoint.lock();
        return self && pt && self->pointTouch(pt, ev);
    };
    if (!isDevice) {
        point->circle->tap = [weak, weakPoint](TapEvent& t) {
            auto self = weak.lock();
            auto pt = weakPoint.lock();
            if (!self || !pt || t.numTaps != 2) return true;
            PointEvent pe;
            pe.numTaps = t.numTaps;
            pe.x = t.x, pe.y = t.y;
            pe.point = pt;
            self->moveImage(pe);
            return true;
        };
    }
    rt().input().setFocus(point->circle, e.id);
    point->hasFocus = true;
    dots.push_back(point);
}

bool CropperView::pointTouch(const std::shared_ptr<TrackingPoint>& p, TouchEvent& e) {
    if (e.phase == Phase::Began) {
        rt().input().setFocus(p->circle, e.id);
        p->hasFocus = true;
        return true;
    }
    if (!p->hasFocus) return true;
    if (e.phase == Phase::Moved) {
        p->circle->x = e.x;
        p->circle->y = e.y;
    } else {
        rt().input().setFocus(nullptr, e.id);
        p->hasFocus = false;
    }
    PointEvent pe;
    pe.phase = e.phase;
    pe.x = e.x, pe.y = e.y, pe.xStart = e.xStart, pe.yStart = e.yStart;
    pe.point = p;
    moveImage(pe);
    return true;
}

// ---------------------------------------------------------------- the gesture

bool CropperView::moveImage(const TouchEvent& e) {
    auto ph = photo.lock();
    if (!ph || e.phase != Phase::Began) return false;
    addPoint(e);
    lastCentroid = centroid();
    measureFrom(lastCentroid);
    markX = ph->x;
    markY = ph->y;
    xCentre = ph->x + ph->contentWidth() / 2;
    yCentre = ph->y + ph->contentHeight() / 2;
    return true;
}

bool CropperView::moveImage(const PointEvent& e) {
    auto ph = photo.lock();
    if (!ph) return false;
    const CropSettings& p = params;
    if (e.phase == Phase::Moved) {
        Point centre = centroid();
        measureFrom(lastCentroid);
        if (dots.size() >= 2) {
            // Points whose earlier distance is 0 (two fingers at one spot) say nothing of the
            // pinch.
            double sum = 0;
            int counted = 0;
            for (auto& d : dots)
                if (d->distanceBefore != 0) sum += d->distance / d->distanceBefore, ++counted;
            double factor = counted ? sum / counted : 1;
            ph->xScale *= factor;
            ph->yScale *= factor;
            ph->x = xCentre - ph->contentWidth() / 2;
            ph->y = yCentre - ph->contentHeight() / 2;
        } else if (dots.size() == 1) {
            double x = markX + (e.x - e.xStart);
            double y = markY + (e.y - e.yStart);
            // Each axis alone: the frame never shows anything but the photo.
            if (x > p.X || x + ph->contentWidth() < p.X + p.Width) x = ph->x;
            if (y > p.Y || y + ph->contentHeight() < p.Y + p.Height) y = ph->y;
            ph->x = x;
            ph->y = y;
        }
        lastCentroid = centre;
        return true;
    }
    snapBack();
    if (isDevice || e.numTaps == 2) {
        std::erase(dots, e.point);
        if (e.point) Utils::removeObject(e.point->circle);
        lastCentroid = centroid();
        measureFrom(lastCentroid);
    }
    return true;
}

void CropperView::snapBack() {
    auto ph = photo.lock();
    if (!ph) return;
    const CropSettings& p = params;
    if (!(ph->contentWidth() < p.Width || ph->contentHeight() < p.Height || ph->x > p.X ||
          ph->y > p.Y))
        return;
    double fitWidth = p.Width / ph->width(), fitHeight = p.Height / ph->height();
    double target = ph->xScale < fitWidth    ? fitWidth
                    : ph->yScale < fitHeight ? fitHeight
                                             : ph->xScale;
    tran::Params t;
    t.time = 500;
    t.transition = Easing::Linear;
    t.x = p.X;
    t.y = p.Y;
    t.xScale = target;
    t.yScale = target;
    tran::to(ph, t, view.lock());
}

// ---------------------------------------------------------------- the buttons

void CropperView::cancel() {
    switchMultitouchOff();
    if (auto v = view.lock()) v->removeSelf();
    if (params.CancelCB) params.CancelCB();
}

void CropperView::choose() {
    switchMultitouchOff();
    const CropSettings& p = params;
    if (auto f = frame.lock()) f->setStrokeWidth(0);
    if (!captureBounds({p.X, p.Y, p.Width - 1, p.Height}, p.ImagePath, p.BaseDir))
        Utils::Print("CropperView: the framed picture could not be saved over " + p.ImagePath);
    // Pictures of that file shown from now on show what was saved.
    forgetPicture(p.ImagePath, p.BaseDir);
    if (auto v = view.lock()) v->removeSelf();
    // Not owned: the view is gone by then.
    if (p.DoneCB) timer::performWithDelay(500, p.DoneCB);
}
