// The board's fourth tab: the notifications kept on the device, newest first, the unseen ones
// highlighted; a swipe deletes one, a tap acts on it by its kind.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Display.h"
#include "platform/widget/ScrollView.h"
#include "shell/base/NotificationStore.h"
#include "shell/base/Record.h"
#include "shell/kit/Screen.h"
#include "shell/kit/UserList.h"

namespace Loader {
class Overlay;
}

namespace playboard {

class Notifications : public Screen {
  public:
    static constexpr double rowHeight = 58;

    // Made on the top level; the board inserts what GetScreen returns into its own group.
    static std::shared_ptr<Notifications> New(platform::Group* parent = nullptr);
    // Builds the screen from the store's `Nots`; rows 1 to newCount are the new ones.
    platform::GroupPtr GetScreen(int64_t newCount);

    int64_t newCount() const { return newCount_; }
    const platform::widget::ScrollViewPtr& scroller() const { return scroller_; }
    // The list of the current build; null while the store is empty.
    const Utils::UserListPtr& list() const { return list_; }
    // The empty panel of the current build (either kind); null while there are rows.
    const platform::GroupPtr& emptyPanel() const { return panel_; }

    // Removes the entry from the store wherever it stands now (the store may have taken new
    // notifications in since the row was drawn), lowers the count when its row was a new one,
    // and rebuilds the list.
    void removeNotification(const rec::Json& entry, int rowPosition);
    // The tap action of a stored notification drawn at rowPosition.
    void notificationTouched(const rec::Json& entry, int rowPosition);

  protected:
    Notifications() = default;

  private:
    void buildContent();
    void showEmptyPanel(bool newPlayer);
    void drawRow(int position, const Utils::UserListRowPtr& row, const rec::Record& item);
    void openGameWithSender(const rec::Json& data, const std::string& senderId,
                            const rec::Json& entry, int rowPosition);
    void openChallengePage(const std::optional<rec::WireId>& challengeId);
    void stopLoader();

    int64_t newCount_ = 0;
    double removedAt_ = -1e9;  // when the last removal rebuilt the list
    std::shared_ptr<Loader::Overlay> loader_;
    platform::widget::ScrollViewPtr scroller_;
    Utils::UserListPtr list_;
    platform::GroupPtr panel_;
    platform::ObjPtr header_, title_, headerSep_;
};

// After 10 ms, the board's Playboard tab as if it were pressed.
void switchToPlayboardTab();

}  // namespace playboard
