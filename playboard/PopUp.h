// The element pop-up: a server event's element list (titles, texts, a picture or a grid, a
// progress bar, buttons, a share button) stacked from the top over a dark backdrop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/base/Record.h"
#include "shell/base/UserEvent.h"
#include "shell/kit/Screen.h"

class PopUP : public Screen {
  public:
    // The size of a "WIN_GAMES_CAT" category picture; the picture prefetch asks for this size.
    static constexpr double defualtImageW = 170;
    static constexpr double defualtImageH = 130;
    static constexpr double customImgSize = 170;
    static constexpr double gap = 15;

    // Builds and shows the pop-up at once. actionCB runs after a button is tapped; customImg
    // stands in for every picture element.
    static std::shared_ptr<PopUP> New(const UserEvent& event, bool showCloseButton,
                                      std::function<void()> actionCB,
                                      std::optional<std::string> customImg = std::nullopt);
    // The same in the shape of the shell's hook.
    static void open(const rec::Record& event, bool showCloseButton, std::function<void()> actionCB,
                     std::optional<std::string> customImg);

    UserEvent event;
    bool showCloseButton = false;
    std::function<void()> actionCB;
    std::optional<std::string> customImg;
    platform::Group& view() { return *this; }

  protected:
    PopUP(UserEvent event, bool showCloseButton, std::function<void()> actionCB,
          std::optional<std::string> customImg);

  private:
    void createView();
    double addElement(const PopUpElement& e, double y);
    double addWrapped(const PopUpElement& e, double y, double width, double spacing,
                      const char* name);
    double addPicture(const PopUpElement& e, double y);
    double addCustomPicture(double y);
    double addCategoryPicture(const PopUpElement& e, double y, double scale);
    double addPlayerPictures(const std::string& url, double y, double scale);
    double addCodePicture(const PopUpElement& e, double y);
    double addGrid(double y, bool players);
    double addButton(const PopUpElement& e, double y);
    double addProgress(const PopUpElement& e, double y);
    void addShareButton();
    void addCloseButton();
    void onButton();
};
