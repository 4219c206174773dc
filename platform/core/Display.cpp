/*
 * Keeps the tree of display objects, in which a group owns its children through shared pointers
 * and each child points back with a raw `parent_` and remembers its place in `slot_`. Removal
 * marks the whole subtree, leaves a hole in the parent's list and hands the object to the runtime
 * to free later. settle() closes the holes and runs a pending arrange(), so code that indexes or
 * reorders children calls it first. Transforms and bounds are worked out from the current fields
 * on demand. The factories build an object and place it in a parent, and drawnSignature()
 * condenses a subtree into one number for comparison.
 */
#include "platform/core/Display.h"

#include <algorithm>
#include <type_traits>

#include "platform/core/Lifetime.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/draw/Picture.h"
#include "platform/draw/Text.h"

namespace platform {

const char* phaseName(Phase p) {
    switch (p) {
        case Phase::Began:
            return "began";
        case Phase::Moved:
            return "moved";
        case Phase::Ended:
            return "ended";
        case Phase::Cancelled:
            return "cancelled";
    }
    return "";
}

// ---------------------------------------------------------------- Freeing

namespace {
// The innermost budget on this thread; while it is null, groups free their children without a
// limit.
thread_local FreeingBudget* g_budget = nullptr;
}  // namespace

// Budgets nest: each one remembers the budget it replaces and its destructor puts that back, so
// they must end in the reverse order of their creation.
FreeingBudget::FreeingBudget(size_t objects, std::vector<ObjPtr>& later)
    : objects_(objects), later_(later), outer_(g_budget) {
    g_budget = this;
}

FreeingBudget::~FreeingBudget() {
    g_budget = outer_;
}

// ---------------------------------------------------------------- DisplayObject

DisplayObject::~DisplayObject() {
    // Needed here too, for an object that dies without ever having been removed.
    if (lifeline_) lifeline_->end();
    // Counts towards the budget that ~Group() consults before it frees the next child.
    if (g_budget) ++g_budget->freed_;
}

// Made on first request. Asked of an object already removed, it comes back ended, so work tied to
// it late does not outlive the removal.
const std::shared_ptr<Lifeline>& DisplayObject::lifeline() const {
    if (!lifeline_) {
        lifeline_ = std::make_shared<Lifeline>();
        lifeline_->ended = removed_;
    }
    return lifeline_;
}

void DisplayObject::setSize(double w, double h) {
    if (removed_) return;
    width_ = std::max(0.0, w);
    height_ = std::max(0.0, h);
    touchRevision();
}

// Counts the object's own scale but not its ancestors'; a mirrored object (xScale -1) still has a
// positive width.
double DisplayObject::contentWidth() const {
    return width() * std::abs(xScale);
}
double DisplayObject::contentHeight() const {
    return height() * std::abs(yScale);
}

Rect2 DisplayObject::localBounds() const {
    return {0, 0, width(), height()};
}

// Maps local coordinates to the parent's. Read from the right: the pivot moves to the origin, then
// come scale, rotation and position. A rectangle 100 wide with anchorX 0.5, xScale 2 and x 200 has
// its pivot at 50 and so spans 100 to 300.
Affine DisplayObject::localTransform() const {
    Point pivot{0, 0};
    if (kind_ == Kind::Group || kind_ == Kind::Container) {
        auto* g = static_cast<const Group*>(this);
        // The children's box need not start at 0, so its own corner is part of the pivot. A group
        // that neither anchors its children nor clips turns about its own origin, as a line does
        // about its x and y.
        if (g->anchorChildren) {
            Rect2 b = localBounds();
            pivot = {b.x + anchorX * b.w, b.y + anchorY * b.h};
        } else if (g->clips) {
            pivot = {anchorX * g->clipW, anchorY * g->clipH};
        }
    } else if (kind_ != Kind::Line) {
        pivot = {anchorX * width(), anchorY * height()};
    }
    Affine m = Affine::translate(x, y);
    if (rotation != 0) m = m * Affine::rotateDeg(rotation);
    if (xScale != 1 || yScale != 1) m = m * Affine::scale(xScale, yScale);
    if (pivot.x != 0 || pivot.y != 0) m = m * Affine::translate(-pivot.x, -pivot.y);
    return m;
}

Affine DisplayObject::contentTransform() const {
    // Settling can run arrange(), which may move children, so every ancestor is settled before the
    // first transform is read.
    for (const Group* p = parent_; p; p = p->parent_) p->settle();
    Affine m = localTransform();
    // Each ancestor multiplies from the left, so the innermost transform applies first.
    for (const Group* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
    return m;
}

Rect2 DisplayObject::contentBounds() const {
    return contentTransform().mapRect(localBounds());
}

Point DisplayObject::localToContent(double lx, double ly) const {
    return contentTransform().apply(lx, ly);
}

Point DisplayObject::contentToLocal(double cx, double cy) const {
    return contentTransform().inverse().apply(cx, cy);
}

GroupPtr DisplayObject::parentPtr() const {
    Group* p = parent();
    if (!p) return nullptr;
    return std::static_pointer_cast<Group>(p->shared_from_this());
}

// Marks the whole subtree and ends its lifelines. The children stay in their removed group's list;
// only the top object of a removal is dropped from its parent.
void DisplayObject::markRemoved() {
    // Listeners stay: one of them may be running this very removal.
    removed_ = true;
    if (lifeline_) lifeline_->end();
    if (kind_ == Kind::Group || kind_ == Kind::Container) {
        for (auto& c : static_cast<Group*>(this)->children_)
            if (c) c->markRemoved();
    }
}

void DisplayObject::removeSelf() {
    if (removed_) return;
    // Taken before drop(), which releases the parent's reference and could otherwise free this
    // object in the middle of its own method.
    ObjPtr self;
    try {
        // Throws when no shared pointer owns the object; it is then marked and dropped, but not
        // buried.
        self = shared_from_this();
    } catch (const std::bad_weak_ptr&) {
    }
    markRemoved();
    if (parent_) {
        parent_->drop(*this);
        parent_ = nullptr;
    }
    // Freed at the frame boundary, never under the feet of the callback that removed it.
    if (self && Runtime::exists()) rt().bury(std::move(self));
}

// Climbs to the root and compares it with the stage, so a child of a detached group is not on
// stage even though it has a parent.
bool DisplayObject::isOnStage() const {
    if (removed_ || !Runtime::exists()) return false;
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o == rt().stagePtr().get();
}

void DisplayObject::toFront() {
    if (removed_ || !parent_) return;
    // The list must have no holes here, because renumber() dereferences every entry it visits.
    // `slot_` is read only afterwards, as settling can change it.
    parent_->settle();
    auto& v = parent_->children_;
    size_t from = slot_;
    ObjPtr keep = std::move(v[from]);
    v.erase(v.begin() + long(from));
    v.push_back(std::move(keep));
    // Entries before the old place have not moved. With A, B, C, bringing B to the front gives A,
    // C, B and renumbers from 1.
    parent_->renumber(from);
}

void DisplayObject::toBack() {
    if (removed_ || !parent_) return;
    parent_->settle();
    auto& v = parent_->children_;
    size_t from = slot_;
    ObjPtr keep = std::move(v[from]);
    v.erase(v.begin() + long(from));
    v.insert(v.begin(), std::move(keep));
    // The object now comes first and those once before it have moved up by one, so numbering
    // restarts at 0.
    parent_->renumber(0);
}

void DisplayObject::setMask(const std::string& file, Folder folder) {
    if (removed_) return;
    maskFile_ = file;
    maskFolder_ = folder;
    // Forgets the old file's size, so that the next maskBounds() loads the new one.
    maskSize_.reset();
    touchRevision();
}

void DisplayObject::clearMask() {
    maskFile_.clear();
    maskSize_.reset();
    touchRevision();
}

// The mask's box in local coordinates, or nothing without a usable mask. The picture's size is
// kept after the first call, until the mask is set or cleared.
std::optional<Rect2> DisplayObject::maskBounds() const {
    if (maskFile_.empty()) return std::nullopt;
    if (!maskSize_) {
        PicturePtr pic = loadPicture(maskFile_, maskFolder_);
        bool usable = pic && !pic->placeholder && pic->width > 0 && pic->height > 0;
        // A size of 0 by 0 records a mask that cannot be used, so the file is not tried again on
        // each call.
        maskSize_ = usable ? std::pair{pic->width, pic->height} : std::pair{0, 0};
    }
    auto [w, h] = *maskSize_;
    if (w <= 0 || h <= 0) return std::nullopt;
    // Placed as the renderer places it: centred on a group's origin or on a shape's middle.
    Point origin{0, 0};
    if (kind_ != Kind::Group && kind_ != Kind::Container) {
        Rect2 lb = localBounds();
        origin = {lb.x + lb.w / 2, lb.y + lb.h / 2};
    }
    // Centres the picture on the origin before scaling it. An unscaled 40 by 20 mask without
    // offset on a 100 by 60 rectangle covers x 30 to 70 and y 20 to 40.
    Affine place = Affine::translate(origin.x + maskX, origin.y + maskY) *
                   Affine::scale(maskScaleX, maskScaleY) * Affine::translate(-w / 2.0, -h / 2.0);
    return place.mapRect({0, 0, double(w), double(h)});
}

// ---------------------------------------------------------------- Group

Group::~Group() {
    // Children may live on through other shared pointers, and their raw `parent_` would then point
    // at freed memory.
    for (auto& c : children_)
        if (c) c->parent_ = nullptr;
    // Only a removed group's children are inert; those of a group freed while still in use
    // (never inserted, or the stage) go with it, as their owned work ends only when they do.
    FreeingBudget* budget = g_budget;
    if (!budget || !isRemoved()) return;
    for (auto& c : children_) {
        if (!c) continue;
        // Once the budget is spent, the remaining children move to the `later_` list instead of
        // being freed here. Resetting a child that is itself a group can bring control back to
        // this destructor under the same budget.
        if (budget->spent())
            budget->later_.push_back(std::move(c));
        else
            c.reset();
    }
}

void Group::insert(const ObjPtr& child) {
    Group::insert(numChildren() + 1, child);
}

// The index counts from 1 and is clamped: with three children, 0 puts the child first and 10 puts
// it last. A null or removed child, or a removed group, changes nothing.
void Group::insert(int index, const ObjPtr& child) {
    if (!child || isRemoved() || child->isRemoved() || child.get() == this) return;
    // A group never becomes its own descendant.
    for (const Group* p = this; p; p = p->parent_)
        if (p == child.get()) return;
    // Keeps the child alive while its old parent lets go of it.
    ObjPtr keep = child;
    if (Group* old = child->parent_) {
        old->drop(*child);
        child->parent_ = nullptr;
    }
    // Also closes the hole left by a move within this group, so the index counts places without
    // the child: in A, B, C, inserting A at 3 gives B, C, A.
    settle();
    size_t pos = size_t(std::clamp(index, 1, numChildren() + 1) - 1);
    children_.insert(children_.begin() + long(pos), keep);
    child->parent_ = this;
    renumber(pos);
}

// Empties the entry instead of erasing it, so the other children's slots stay valid and removing
// many shifts the list only once, in settle(). The caller clears the child's `parent_`.
void Group::drop(const DisplayObject& child) {
    size_t i = child.slot_;
    // The slot is only a hint; when it does not lead to this child, the list is searched.
    if (i >= children_.size() || children_[i].get() != &child) {
        auto it = std::find_if(children_.begin(), children_.end(),
                               [&child](const ObjPtr& c) { return c.get() == &child; });
        if (it == children_.end()) return;
        i = size_t(it - children_.begin());
    }
    children_[i].reset();
    ++holes_;
}

// Const because mere reads of the tree need it; the list, the hole count and the request flag can
// change all the same.
void Group::settle() const {
    if (holes_ > 0) {
        std::erase(children_, nullptr);
        holes_ = 0;
        renumber(0);
    }
    if (arrangeAsked_) {
        // Cleared before the call, so that arrange() can read the children without starting itself
        // again.
        arrangeAsked_ = false;
        const_cast<Group*>(this)->arrange();
    }
}

void Group::renumber(size_t from) const {
    for (size_t i = from; i < children_.size(); ++i) children_[i]->slot_ = i;
}

// A child of another group is left alone.
void Group::remove(const ObjPtr& child) {
    if (child && child->parent_ == this) child->removeSelf();
}

void Group::remove(int index) {
    if (auto c = child(index)) c->removeSelf();
}

// Counts from 1; an index out of range gives null.
ObjPtr Group::child(int index) const {
    if (index < 1 || index > numChildren()) return nullptr;
    settle();
    return children_[static_cast<size_t>(index - 1)];
}

// The first child gives 1, so 0 can mean that the object is not a child of this group.
int Group::indexOf(const DisplayObject* c) const {
    if (!c || c->parent_ != this) return 0;
    settle();
    return static_cast<int>(c->slot_) + 1;
}

// The box around all children in the group's own coordinates, before its own scale; hidden
// children count too. A clipping group reports its window, whatever it holds.
Rect2 Group::localBounds() const {
    if (clips) return {0, 0, clipW, clipH};
    Rect2 b{0, 0, 0, 0};
    bool any = false;
    for (auto& c : children()) {
        Rect2 cb = c->localTransform().mapRect(c->localBounds());
        // The first child sets the box. Starting from the empty one would pull in the origin: a
        // lone child from 10 to 30 would come out as 0 to 30.
        if (!any) {
            b = cb;
            any = true;
        } else {
            double x0 = std::min(b.x, cb.x), y0 = std::min(b.y, cb.y);
            double x1 = std::max(b.x + b.w, cb.x + cb.w), y1 = std::max(b.y + b.h, cb.y + cb.h);
            b = {x0, y0, x1 - x0, y1 - y0};
        }
    }
    return b;
}

// A clipping group gets a new window; another is stretched through its scale. Children spanning 50
// and a width of 100 give xScale 2. As the bounds leave out the group's own scale, repeated calls
// do not add up. A side without extent keeps its scale.
void Group::setSize(double w, double h) {
    if (isRemoved()) return;
    if (clips) {
        clipW = w, clipH = h;
        return;
    }
    Rect2 b = localBounds();
    if (b.w > 0) xScale = w / b.w;
    if (b.h > 0) yScale = h / b.h;
}

Rect2 LineObject::localBounds() const {
    if (points.empty()) return {};
    double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (auto& p : points)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
        y1 = std::max(y1, p.y);
    // Half the stroke lies on either side of the points: x from 0 to 10 with a stroke of 4 gives
    // -2 to 12.
    double hw = strokeWidth / 2;
    return {x0 - hw, y0 - hw, x1 - x0 + strokeWidth, y1 - y0 + strokeWidth};
}

// ---------------------------------------------------------------- Image and text

ImageObject::ImageObject(PicturePtr pic, Rect2 frame, double w, double h)
    : DisplayObject(Kind::Image), picture_(std::move(pic)), frame_(frame) {
    // A size of zero or less takes the frame's own size.
    width_ = w > 0 ? w : frame.w;
    height_ = h > 0 ? h : frame.h;
}

TextObject::TextObject(std::string text, std::string font, double size, double wrapWidth,
                       TextAlign align)
    : DisplayObject(Kind::Text),
      text_(std::move(text)),
      font_(std::move(font)),
      size_(size),
      wrapWidth_(wrapWidth),
      align_(align) {
    fill = Color{0, 0, 0, 255};
    layout();
}

void TextObject::layout() {
    TextLayout l = layoutText(text_, font_, size_, wrapWidth_);
    lines_ = std::move(l.lines);
    // With wrapping, the box keeps the full wrap width even when the lines are shorter, so anchors
    // do not shift with the words.
    width_ = wrapWidth_ > 0 ? wrapWidth_ : l.width;
    height_ = l.height;
    touchRevision();
}

void TextObject::setText(const std::string& t) {
    if (isRemoved() || t == text_) return;
    text_ = t;
    layout();
}

void TextObject::setFont(const std::string& font, double size) {
    if (isRemoved()) return;
    font_ = font;
    size_ = size;
    layout();
}

void TextObject::setSize(double w, double h) {
    // A text keeps its laid-out size; a size change stretches it as a scale.
    if (isRemoved()) return;
    // Divides by the laid-out width, not the scaled one, so a second call replaces the first. An
    // empty side keeps its scale.
    if (width_ > 0) xScale = w / width_;
    if (height_ > 0) yScale = h / height_;
}

// ---------------------------------------------------------------- Factories

namespace {
// Without a parent the object goes to the runtime's top level, or stays detached when there is no
// runtime. It is returned even if insert() refused it, as a removed group does.
template <class T>
std::shared_ptr<T> place(Group* parent, std::shared_ptr<T> obj) {
    if (parent) {
        parent->insert(obj);
    } else if (Runtime::exists()) {
        rt().topLevel().insert(obj);
    }
    return obj;
}
}  // namespace

GroupPtr newGroup(Group* parent) {
    return place(parent, std::make_shared<Group>());
}

GroupPtr newContainer(Group* parent, double w, double h) {
    auto g = std::make_shared<Group>(Kind::Container);
    g->clips = true;
    g->clipW = w;
    g->clipH = h;
    return place(parent, g);
}

std::shared_ptr<RectObject> newRect(Group* parent, double x, double y, double w, double h) {
    auto r = std::make_shared<RectObject>(w, h);
    r->x = x, r->y = y;
    return place(parent, r);
}

std::shared_ptr<RoundedRectObject> newRoundedRect(Group* parent, double x, double y, double w,
                                                  double h, double radius) {
    auto r = std::make_shared<RoundedRectObject>(w, h, radius);
    r->x = x, r->y = y;
    return place(parent, r);
}

std::shared_ptr<CircleObject> newCircle(Group* parent, double cx, double cy, double radius) {
    auto c = std::make_shared<CircleObject>(radius);
    // Anchored in the middle, so that x and y are the centre.
    c->anchorX = c->anchorY = 0.5;
    c->x = cx, c->y = cy;
    return place(parent, c);
}

std::shared_ptr<LineObject> newLine(Group* parent, double x1, double y1, double x2, double y2) {
    auto l = std::make_shared<LineObject>();
    l->x = x1, l->y = y1;
    l->fill = Color{255, 255, 255, 255};
    // Points are relative to the first end: a line from (10, 20) to (40, 60) sits at (10, 20) and
    // holds (0, 0) and (30, 40).
    l->points = {{0, 0}, {x2 - x1, y2 - y1}};
    return place(parent, l);
}

// Null when the picture gives nothing to show, and then nothing is placed. A width or height of 0
// takes the picture's own.
std::shared_ptr<ImageObject> newImageRect(Group* parent, const std::string& file, double w,
                                          double h, Folder folder) {
    PicturePtr pic = loadPicture(file, folder, w, h);
    if (!pic) return nullptr;
    auto img = std::make_shared<ImageObject>(
        pic, Rect2{0, 0, double(pic->width), double(pic->height)}, w, h);
    img->name = file;
    return place(parent, img);
}

std::shared_ptr<ImageObject> newImage(Group* parent, const std::string& file, Folder folder) {
    return newImageRect(parent, file, 0, 0, folder);
}

SheetPtr newImageSheet(const std::string& file, std::vector<Rect2> frames, Folder folder) {
    PicturePtr pic = loadPicture(file, folder);
    if (!pic) return nullptr;
    return std::make_shared<ImageSheet>(pic, std::move(frames));
}

// Cuts the sheet row by row from the top left. With a picture 100 wide and frames of 32 by 32
// there are 3 columns, so the fifth frame (i = 4) starts at (32, 32).
SheetPtr newImageSheet(const std::string& file, int fw, int fh, int numFrames, Folder folder) {
    PicturePtr pic = loadPicture(file, folder);
    if (!pic || fw <= 0 || fh <= 0) return nullptr;
    std::vector<Rect2> frames;
    // At least one column, as a frame wider than the picture would otherwise lead to a division by
    // zero below.
    int cols = std::max(1, pic->width / fw);
    for (int i = 0; i < numFrames; ++i)
        frames.push_back(
            {double((i % cols) * fw), double((i / cols) * fh), double(fw), double(fh)});
    return std::make_shared<ImageSheet>(pic, std::move(frames));
}

// Frames count from 1; a missing sheet or a frame out of range gives null.
std::shared_ptr<ImageObject> newImageFromSheet(Group* parent, const SheetPtr& sheet, int frameIndex,
                                               double w, double h) {
    if (!sheet || frameIndex < 1 || frameIndex > sheet->frameCount()) return nullptr;
    auto img = std::make_shared<ImageObject>(sheet->picture(), sheet->frame(frameIndex), w, h);
    return place(parent, img);
}

std::shared_ptr<TextObject> newText(Group* parent, const std::string& text, double x, double y,
                                    const std::string& font, double size, double wrapWidth,
                                    TextAlign align) {
    auto t = std::make_shared<TextObject>(text, font, size, wrapWidth, align);
    t->x = x, t->y = y;
    return place(parent, t);
}

}  // namespace platform

namespace platform {

namespace {
// Folds values into one number byte by byte, so their order matters as much as their content.
struct SignatureHash {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <typename T>
    void add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    // The length goes in first, so that "ab" then "c" differs from "a" then "bc".
    void add(const std::string& s) {
        add(s.size());
        bytes(s.data(), s.size());
    }
};

// Declared ahead because signLook() and signNode() call each other to walk down the tree.
void signNode(const DisplayObject& o, SignatureHash& h);

// Adds what only this kind of object has. A new field that changes the drawing of a shape must be
// added here or move the revision, or the signature will miss it.
void signLook(const DisplayObject& o, SignatureHash& h) {
    switch (o.kind()) {
        case Kind::Rect:
        case Kind::RoundedRect:
        case Kind::Circle: {
            auto& r = static_cast<const RectObject&>(o);
            h.add(r.hasFill), h.add(r.strokeWidth), h.add(r.stroke);
            if (o.kind() == Kind::RoundedRect)
                h.add(static_cast<const RoundedRectObject&>(o).radius);
            break;
        }
        case Kind::Line: {
            auto& l = static_cast<const LineObject&>(o);
            h.add(l.strokeWidth), h.add(l.points.size());
            for (auto& p : l.points) h.add(p.x), h.add(p.y);
            break;
        }
        case Kind::Image: {
            auto& im = static_cast<const ImageObject&>(o);
            // The picture counts by its address; its pixels are not read.
            h.add(im.picture().get());
            h.add(im.frame().x), h.add(im.frame().y), h.add(im.frame().w), h.add(im.frame().h);
            break;
        }
        case Kind::Group:
        case Kind::Container: {
            auto& g = static_cast<const Group&>(o);
            h.add(g.anchorChildren), h.add(g.clips), h.add(g.clipW), h.add(g.clipH);
            auto& kids = g.children();
            h.add(kids.size());
            for (auto& c : kids)
                if (c) signNode(*c, h);
            break;
        }
        case Kind::Text:
            break;  // its words, face, size and colour move its revision
    }
}

void signNode(const DisplayObject& o, SignatureHash& h) {
    h.add(&o);
    h.add(o.isVisible && !o.isRemoved());
    // A hidden object adds only its address and this flag, so changes beneath it leave the
    // signature alone until it shows again.
    if (!o.isVisible || o.isRemoved()) return;
    h.add(o.x), h.add(o.y), h.add(o.xScale), h.add(o.yScale), h.add(o.rotation);
    h.add(o.anchorX), h.add(o.anchorY), h.add(o.alpha), h.add(o.fill), h.add(o.revision());
    h.add(o.maskX), h.add(o.maskY), h.add(o.maskScaleX), h.add(o.maskScaleY);
    h.add(o.maskFile());
    signLook(o, h);
}
}  // namespace

// Two different results mean that something in the subtree changed; equal ones make a change very
// unlikely, as with any hash. Addresses go in, so compare results only within one run.
uint64_t drawnSignature(const DisplayObject& root) {
    SignatureHash h;
    h.add(root.width_), h.add(root.height_);
    signNode(root, h);
    return h.h;
}

}  // namespace platform
