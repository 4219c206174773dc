// The picture box for a picture that lives on a server: a placeholder with a spinner at once,
// then the picture through the cache; a player's picture opens that player's profile on a tap
// and carries the unread bubble and the online dot.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/Display.h"
#include "platform/core/Timer.h"

class ImageView : public std::enable_shared_from_this<ImageView> {
  public:
    static constexpr int ListImgSize = 38;
    static constexpr int ProfileImgSize = 100;
    static constexpr int DynamicImgSize = -1;
    // END bounds the values; it is not a type.
    enum class Type : int { List = 0, Profile = 1, Custom = 2, Dynamic = 3, END = 4 };

    // Width and height of a type; 0 and 0 for any other value.
    static std::pair<int, int> getImageSizeByType(std::optional<Type> imgType);

    // Bad arguments are programming errors and throw std::invalid_argument. width and height
    // are needed for Custom only.
    static std::shared_ptr<ImageView> newWithPath(const std::optional<std::string>& imgPath,
                                                  std::optional<Type> imgType,
                                                  std::optional<double> width = std::nullopt,
                                                  std::optional<double> height = std::nullopt,
                                                  bool noLoader = false,
                                                  bool transparentBg = false);
    // The URL is learnt from GetUser when ShowImg runs.
    static std::shared_ptr<ImageView> newWithId(const std::optional<std::string>& userId,
                                                std::optional<Type> imgType,
                                                std::optional<double> width = std::nullopt,
                                                std::optional<double> height = std::nullopt,
                                                bool noLoader = false, bool transparentBg = false);

    // Fetches and shows the picture; onShown runs once it is in place. Once per view, after
    // `view` is placed and inserted. The caller may let go of the object afterwards.
    void ShowImg(std::function<void()> onShown = {});
    // Runs once when nothing could be shown (the default picture's last try failed too), where
    // onShown never runs: a caller that waits for the picture goes on without it.
    std::function<void()> onGiveUp;

    // ---- set by the constructors ----
    double width = 0, height = 0;
    Type imgType = Type::List;
    std::optional<std::string> userId;
    std::optional<std::string> imgPath;
    std::string fileName;
    platform::GroupPtr view;
    std::shared_ptr<platform::RectObject> imgGroupRect;
    std::shared_ptr<platform::ImageObject> loaderFrameImg;
    platform::TimerHandle loaderTimer = 0;

    // ---- set by ShowImg ----
    bool imageLoaded = false;
    std::shared_ptr<platform::ImageObject> img;
    std::shared_ptr<platform::RectObject> profilePicImgRect;
    platform::GroupPtr chatOnImg;
    std::shared_ptr<platform::ImageObject> userOnlineImg;

    // ---- set by the caller before ShowImg ----
    std::optional<std::string> profileUserId;
    std::function<void()> onImgTouch;
    // A border for the picture; both must be set (strokeColor a grey level).
    std::optional<double> strokeWidth;
    std::optional<int> strokeColor;
    std::optional<std::string> FirstName, LastName;
    std::function<void()> chatCB;
    bool hasNewMessage = false;
    int NumOfNewMessages = 0;
    bool IsOpponentOnline = false;
    bool showOnlineOnTop = false;

    // Use newWithPath or newWithId.
    ImageView() = default;

  private:
    static std::shared_ptr<ImageView> make(std::optional<Type> imgType, std::optional<double> width,
                                           std::optional<double> height, bool noLoader,
                                           bool transparentBg);
    void buildPlaceholder(bool noLoader, bool transparentBg);
    void stopSpinner();
    // The URL after the size rule: sets imgPath and fileName.
    void takeSizedPath(const std::string& url);
    void fetch();
    void show();
    void showDefault();
    void finish();
    void addBadges();
    bool isReservedUser() const;

    // What a tap reads: the view's fields while the object lives, else as they were shown.
    struct TapFields {
        std::function<void()> onImgTouch;
        std::optional<std::string> profileUserId, FirstName, LastName;
        std::string fileName;
        std::function<void()> chatCB;
        bool hasNewMessage = false, IsOpponentOnline = false;
    };
    TapFields tapFields() const;
    static void onTap(const TapFields& f);

    std::function<void()> onShown_;
    int defaultTries_ = 0;
};
