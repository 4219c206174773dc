// The full-screen view in which a player frames a photo: the photo lies under a fixed frame, one
// finger moves it, two scale it, and "Choose" writes exactly what the frame shows over the file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Events.h"
#include "platform/core/Geometry.h"
#include "platform/core/Paths.h"

namespace PinchRotationScaling {
// The distance between two points.
double lengthOf(const platform::Point& a, const platform::Point& b);
}  // namespace PinchRotationScaling

// What a caller gives.
struct CropRecord {
    std::optional<double> Width, Height;      // the frame; 100 each when absent
    std::optional<std::string> ImagePath;     // required
    std::optional<platform::Folder> BaseDir;  // required
    std::function<void()> DoneCB, CancelCB;
};

// The crop settings the view works with.
struct CropSettings {
    double Width = 100, Height = 100;
    std::string ImagePath;
    platform::Folder BaseDir = platform::Folder::Caches;
    std::function<void()> DoneCB, CancelCB;
    // The frame's top-left corner: centred on the content area.
    double X = 0, Y = 0;
};

class CropperView : public std::enable_shared_from_this<CropperView> {
    struct Key {
        explicit Key() = default;
    };

  public:
    // Logs each missing part and throws without a record, an ImagePath or a BaseDir.
    static std::shared_ptr<CropperView> New(const std::optional<CropRecord>& record);
    explicit CropperView(Key) {}

    // Builds the view on the top level and switches multitouch on (not in the simulator). The view
    // keeps this cropper alive as long as it exists.
    platform::GroupPtr getScreen();

    CropSettings params;
    bool isDevice = true;

    // One finger on the photo.
    struct TrackingPoint {
        std::shared_ptr<platform::CircleObject> circle;
        double distance = 0;        // from the centroid, this step
        double distanceBefore = 0;  // the step before
        bool hasFocus = false;
    };
    // What a tracking point passes on to the photo's handler: a phase of its touch, or (in the
    // simulator) a double tap.
    struct PointEvent {
        std::optional<platform::Phase> phase;  // none for a tap
        int numTaps = 0;
        double x = 0, y = 0, xStart = 0, yStart = 0;
        std::shared_ptr<TrackingPoint> point;
    };

    // The gesture state of the open view's photo.
    std::vector<std::shared_ptr<TrackingPoint>> dots;
    platform::Point lastCentroid;
    double markX = 0, markY = 0;      // the photo's top-left when the last touch began
    double xCentre = 0, yCentre = 0;  // its centre then
    std::weak_ptr<platform::ImageObject> photo;
    std::weak_ptr<platform::Group> view;
    std::weak_ptr<platform::RectObject> frame;

    // The photo's handler: a touch beginning on it, and what its tracking points pass on.
    bool moveImage(const platform::TouchEvent& began);
    bool moveImage(const PointEvent& e);

  private:
    void addPoint(const platform::TouchEvent& e);
    bool pointTouch(const std::shared_ptr<TrackingPoint>& p, platform::TouchEvent& e);
    platform::Point centroid() const;
    void measureFrom(const platform::Point& centre);
    void snapBack();
    void cancel();
    void choose();
    void switchMultitouchOff() const;
};
