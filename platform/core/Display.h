// The retained display tree: objects, groups, primitives, images, texts, masks.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Events.h"
#include "platform/core/Geometry.h"
#include "platform/core/Paths.h"

struct SDL_Texture;

namespace platform {

class Group;
class DisplayObject;
struct Lifeline;  // platform/core/Lifetime.h
using ObjPtr = std::shared_ptr<DisplayObject>;
using GroupPtr = std::shared_ptr<Group>;

// Per-object cache the renderer keeps (textures of texts, shaped masks, ...).
struct RenderCache {
    virtual ~RenderCache() = default;
};

enum class Kind { Group, Rect, RoundedRect, Circle, Line, Image, Text, Container };

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  public:
    explicit DisplayObject(Kind kind) : kind_(kind) {}
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Kind kind() const { return kind_; }

    // What the renderer reads of every object in every frame comes first and side by side, so
    // that the objects of a long list off screen cost few cache lines to check.

    // Position of the reference point in the parent's coordinates.
    double x = 0, y = 0;
    double xScale = 1, yScale = 1;
    double rotation = 0;  // degrees, clockwise
    // Reference point as a fraction of the object's own size (0,0 top-left).
    double anchorX = 0, anchorY = 0;

  protected:
    uint64_t revision_ = 1;

  private:
    Kind kind_;
    bool removed_ = false;

  public:
    bool isVisible = true;
    // An invisible or fully transparent object is hit only when this is set.
    bool isHitTestable = false;
    // Touches and taps that reach this object stop here, listened to or not (veils, the loader,
    // alerts): nothing beneath it reacts.
    bool blocksInput = false;
    double alpha = 1;
    std::unique_ptr<RenderCache> renderCache;

  protected:
    double width_ = 0, height_ = 0;

  private:
    Group* parent_ = nullptr;
    size_t slot_ = 0;  // where this object stands among its parent's children
    std::string maskFile_;

  public:
    std::string name;

    // Fill colour; for images it tints, for texts it is the text colour.
    Color fill{255, 255, 255, 255};
    void setFillColor(int r, int g, int b, int a = 255) { fill = Color::rgba(r, g, b, a); }
    void setFillColor(int grey) { fill = Color::rgba(grey, grey, grey, 255); }

    // Mask: a picture whose black hides and white shows; centred on the object's origin.
    void setMask(const std::string& file, Folder folder = Folder::Resource);
    void clearMask();
    const std::string& maskFile() const { return maskFile_; }
    Folder maskFolder() const { return maskFolder_; }
    double maskX = 0, maskY = 0, maskScaleX = 1, maskScaleY = 1;
    // What the mask shows, in the object's own coordinates (nothing shows outside its picture);
    // empty without a mask or when its picture cannot be read, which draws the object unmasked.
    std::optional<Rect2> maskBounds() const;

    // The game's own hooks and data.
    std::function<void()> Close;
    std::function<bool()> onAndroidBack;
    std::map<std::string, std::any> data;

    // Listeners return whether they handled the event.
    std::function<bool(TouchEvent&)> touch;
    std::function<bool(TapEvent&)> tap;

    // Own size before scaling. Groups measure their children.
    virtual double width() const { return width_; }
    virtual double height() const { return height_; }
    virtual void setSize(double w, double h);
    void setWidth(double w) { setSize(w, height()); }
    void setHeight(double h) { setSize(width(), h); }
    // Size as shown in the parent (scale applied).
    double contentWidth() const;
    double contentHeight() const;

    // Bounds in the object's own coordinates (before its transform).
    virtual Rect2 localBounds() const;
    // Bounds in content units (stage coordinates).
    Rect2 contentBounds() const;
    // The object's own transform, local -> parent, and local -> content.
    Affine localTransform() const;
    Affine contentTransform() const;
    Point localToContent(double lx, double ly) const;
    Point contentToLocal(double cx, double cy) const;

    // Empty once this object or any of its ancestors is removed, as isOnStage() says.
    Group* parent() const { return removed_ ? nullptr : parent_; }
    GroupPtr parentPtr() const;
    void removeSelf();
    bool isRemoved() const { return removed_; }
    // Attached to the stage and not removed.
    bool isOnStage() const;
    void toFront();
    void toBack();

    // Bumped when anything that changes the drawn pixels of this object changes.
    uint64_t revision() const { return revision_; }
    void touchRevision() { ++revision_; }

    // Ends the work this object owns when it is removed (or an ancestor is) or freed.
    const std::shared_ptr<Lifeline>& lifeline() const;

  private:
    friend class Group;
    friend uint64_t drawnSignature(const DisplayObject& root);
    void markRemoved();
    Folder maskFolder_ = Folder::Resource;
    mutable std::shared_ptr<Lifeline> lifeline_;
    // The mask picture's size, read once per mask file; 0 when it cannot be read.
    mutable std::optional<std::pair<int, int>> maskSize_;
};

class Group : public DisplayObject {
  public:
    Group() : DisplayObject(Kind::Group) {}
    explicit Group(Kind k) : DisplayObject(k) {}
    // Children that outlive their group must not point back at it.
    ~Group() override;

    // Insert on top, or at a 1-based index (1 is the bottom). Virtual so that a container
    // widget can take children into an inner group whatever parent pointer they are given.
    virtual void insert(const ObjPtr& child);
    virtual void insert(int index, const ObjPtr& child);
    void remove(const ObjPtr& child);
    void remove(int index);  // 1-based
    int numChildren() const { return static_cast<int>(children_.size() - holes_); }
    // 1-based, as the game counts; null when out of range.
    ObjPtr child(int index) const;
    const std::vector<ObjPtr>& children() const {
        settle();
        return children_;
    }
    int indexOf(const DisplayObject* child) const;  // 1-based, 0 when absent

    double width() const override { return localBounds().w; }
    double height() const override { return localBounds().h; }
    void setSize(double w, double h) override;
    Rect2 localBounds() const override;

    // A group that knows where its children lie (a table, by its rows) gives the ones that can
    // draw into `area` (in its own units), in drawing order, and the renderer passes over the
    // rest without looking into them. False: it does not know, and every child is looked at.
    virtual bool childrenWithin(const Rect2& area, std::vector<DisplayObject*>& out) const {
        (void)area, (void)out;
        return false;
    }

    // A group normally turns around its own origin; with this set, its reference point lies
    // at anchorX/anchorY of its children's bounds.
    bool anchorChildren = false;

    // Clipping container: children are clipped to [0,clipW] x [0,clipH] of the group's
    // coordinates (offset by -anchor).
    bool clips = false;
    double clipW = 0, clipH = 0;

  protected:
    // A group that places its children lazily (a table after a run of deletions) does it here;
    // it runs once asked for, before anything reads the children or where they stand.
    virtual void arrange() {}
    void needsArrange() { arrangeAsked_ = true; }

  private:
    friend class DisplayObject;
    // Empties the child's slot.
    void drop(const DisplayObject& child);
    // Closes the gaps that removals left and runs a pending arrange().
    void settle() const;
    void renumber(size_t from) const;
    // A removed child's slot is emptied at once and closed on the next read, so that removing
    // many children one by one costs each of them alike.
    mutable std::vector<ObjPtr> children_;
    mutable size_t holes_ = 0;
    mutable bool arrangeAsked_ = false;
};

// While one stands on this thread, a removed group that is freed frees its children only while
// the count lasts and hands the rest to `later`, so that the cost of freeing a large removed
// subtree can be spread over frames. Everything in a removed subtree is inert already (owned
// work, listeners and timers ended at removal), so only when its memory goes changes.
class FreeingBudget {
  public:
    FreeingBudget(size_t objects, std::vector<ObjPtr>& later);
    ~FreeingBudget();
    FreeingBudget(const FreeingBudget&) = delete;
    FreeingBudget& operator=(const FreeingBudget&) = delete;
    size_t freed() const { return freed_; }
    bool spent() const { return freed_ >= objects_; }

  private:
    friend class DisplayObject;
    friend class Group;
    size_t objects_;
    size_t freed_ = 0;
    std::vector<ObjPtr>& later_;
    FreeingBudget* outer_;
};

class RectObject : public DisplayObject {
  public:
    RectObject(double w, double h) : DisplayObject(Kind::Rect) { width_ = w, height_ = h; }
    explicit RectObject(Kind k) : DisplayObject(k) {}
    bool hasFill = true;
    double strokeWidth = 0;
    Color stroke{0, 0, 0, 255};
    void setStrokeColor(int r, int g, int b, int a = 255) {
        stroke = Color::rgba(r, g, b, a), touchRevision();
    }
    void setStrokeWidth(double w) { strokeWidth = w, touchRevision(); }
    void setNoFill() { hasFill = false, touchRevision(); }
};

class RoundedRectObject : public RectObject {
  public:
    RoundedRectObject(double w, double h, double r) : RectObject(Kind::RoundedRect), radius(r) {
        width_ = w, height_ = h;
    }
    double radius;
};

class CircleObject : public RectObject {
  public:
    explicit CircleObject(double r) : RectObject(Kind::Circle) { width_ = height_ = 2 * r; }
    double radius() const { return width_ / 2; }
};

class LineObject : public DisplayObject {
  public:
    LineObject() : DisplayObject(Kind::Line) {}
    std::vector<Point> points;  // local coordinates
    double strokeWidth = 1;
    void append(double px, double py) { points.push_back({px, py}), touchRevision(); }
    Rect2 localBounds() const override;
    double width() const override { return localBounds().w; }
    double height() const override { return localBounds().h; }
};

// A decoded picture shared by every image made from it.
struct Picture;
using PicturePtr = std::shared_ptr<Picture>;

class ImageObject : public DisplayObject {
  public:
    ImageObject(PicturePtr pic, Rect2 frame, double w, double h);
    const PicturePtr& picture() const { return picture_; }
    // The source rectangle in the picture (whole picture or a sheet frame).
    const Rect2& frame() const { return frame_; }
    double naturalWidth() const { return frame_.w; }
    double naturalHeight() const { return frame_.h; }

  private:
    PicturePtr picture_;
    Rect2 frame_;
};

enum class TextAlign { Left, Center, Right };

class TextObject : public DisplayObject {
  public:
    TextObject(std::string text, std::string font, double size, double wrapWidth, TextAlign align);
    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    const std::string& font() const { return font_; }
    double fontSize() const { return size_; }
    void setFont(const std::string& font, double size);
    double wrapWidth() const { return wrapWidth_; }
    TextAlign align() const { return align_; }
    void setTextColor(int r, int g, int b, int a = 255) {
        setFillColor(r, g, b, a), touchRevision();
    }
    void setSize(double w, double h) override;
    // Lines as laid out, each in visual order.
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    void layout();
    std::string text_, font_;
    double size_, wrapWidth_;
    TextAlign align_;
    std::vector<std::string> lines_;
};

// Image sheets: frames as rectangles of one picture.
class ImageSheet {
  public:
    ImageSheet(PicturePtr pic, std::vector<Rect2> frames)
        : pic_(std::move(pic)), frames_(std::move(frames)) {}
    const PicturePtr& picture() const { return pic_; }
    int frameCount() const { return static_cast<int>(frames_.size()); }
    Rect2 frame(int index) const { return frames_.at(static_cast<size_t>(index - 1)); }  // 1-based

  private:
    PicturePtr pic_;
    std::vector<Rect2> frames_;
};
using SheetPtr = std::shared_ptr<ImageSheet>;

// A hash of everything about the tree under root that the renderer draws from: where each
// shown object stands, its look, its revision and its children. Equal signatures of one tree
// draw the same picture, so a frame whose signature did not change need not be drawn again.
// Hidden subtrees count only as hidden.
uint64_t drawnSignature(const DisplayObject& root);

// ---- Factories. A null parent puts the object on the top level, above every scene. ----
GroupPtr newGroup(Group* parent = nullptr);
GroupPtr newContainer(Group* parent, double w, double h);
std::shared_ptr<RectObject> newRect(Group* parent, double x, double y, double w, double h);
std::shared_ptr<RoundedRectObject> newRoundedRect(Group* parent, double x, double y, double w,
                                                  double h, double radius);
std::shared_ptr<CircleObject> newCircle(Group* parent, double cx, double cy, double r);
std::shared_ptr<LineObject> newLine(Group* parent, double x1, double y1, double x2, double y2);
// Natural size. A missing resource picture gives a placeholder; a missing or broken file of the
// other folders gives null.
std::shared_ptr<ImageObject> newImage(Group* parent, const std::string& file,
                                      Folder folder = Folder::Resource);
std::shared_ptr<ImageObject> newImageRect(Group* parent, const std::string& file, double w,
                                          double h, Folder folder = Folder::Resource);
SheetPtr newImageSheet(const std::string& file, std::vector<Rect2> frames,
                       Folder folder = Folder::Resource);
SheetPtr newImageSheet(const std::string& file, int frameWidth, int frameHeight, int numFrames,
                       Folder folder = Folder::Resource);
std::shared_ptr<ImageObject> newImageFromSheet(Group* parent, const SheetPtr& sheet, int frameIndex,
                                               double w = 0, double h = 0);
std::shared_ptr<TextObject> newText(Group* parent, const std::string& text, double x, double y,
                                    const std::string& font, double size, double wrapWidth = 0,
                                    TextAlign align = TextAlign::Left);

// The names of the fonts the game uses; the platform maps them onto installed faces.
namespace fonts {
inline const std::string systemFont = "SystemFont";
inline const std::string systemFontBold = "SystemFontBold";
}  // namespace fonts

}  // namespace platform
