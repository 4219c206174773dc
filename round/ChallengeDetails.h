// The challenge details pane of both results scenes: opened under a row of the challenges list,
// it shares the challenge, likes or unlikes it, reports it, and tells where the photo comes from
// and who contributed it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Display.h"
#include "platform/widget/ScrollView.h"
#include "service/ServiceRecords.h"
#include "shell/kit/UserList.h"
#include "social/FB.h"

namespace gameround {

// What a results scene gives its rows' panes; the two scenes differ in the last three values.
struct DetailsHost {
    // Whether rows may open their panes now.
    std::function<bool()> detailsEnabled{};
    std::weak_ptr<Utils::UserList> list{};
    // Tells a click from a drag; a drag on the pane scrolls it.
    std::weak_ptr<platform::widget::ScrollView> scrollArea{};
    // Moves the scene's lower part by h (0: back to rest).
    std::function<void(double h)> toggleBottomG{};
    // The row's strip: where the pane's left edge stands in the row, and its width.
    double stripLeft = 21;
    double width = 278;
    // The pane's background takes taps as well as touches.
    bool swallowTaps = false;
    // Added to the pane's height when toggleBottomG moves the lower part for an opening pane.
    double openExtra = 0;
    // What of the pane the next row's strip would cover where strips stand taller than rows lie
    // apart: the rows after an open pane, and the lower part, move this much further.
    double overlap = 0;
};

// The values a row's tap works out.
struct DetailsLayout {
    std::string origin;
    std::optional<std::string> byName;
    double height = 45;
};
// From the challenge as it stands.
DetailsLayout detailsLayout(const service::QuestionEntry& q);
// The origin link's address: "http://" put in front of one that contains neither "http://" nor
// "https://" (in any case); nothing unless the result is a web address.
std::optional<std::string> originLink(const std::string& contributeURL);

// One row's pane and what it keeps while the scene lives.
class ChallengeDetails : public std::enable_shared_from_this<ChallengeDetails> {
  public:
    static std::shared_ptr<ChallengeDetails> New(DetailsHost host, service::QuestionEntry q,
                                                 int rowNumber,
                                                 std::shared_ptr<platform::ImageObject> arrow);

    // The row's tap (strip, picture or arrow).
    void onRowTap();
    // Builds the pane when there is none yet, then opens or closes it.
    void showDetailsRowContent(double height, const std::string& origin,
                               const std::optional<std::string>& byName);

    platform::GroupPtr pane;
    bool liked = false;
    bool busy = false;
    double likes = 0;
    std::shared_ptr<platform::ImageObject> likeIcon, arrow;
    std::shared_ptr<platform::TextObject> likeLabel, likeCount, originText, byText;
    platform::GroupPtr shareG, likeG, reportG;
    // The social-network object of the newest share, kept while it posts.
    FB::ObjectPtr fb;

  private:
    ChallengeDetails() = default;
    bool accepting() const;
    void build(double height, const std::string& origin, const std::optional<std::string>& byName);
    void buildActions();
    void share();
    void like();
    void turnArrow(double time);
    void askByName();
    void showByName(const std::string& name);

    DetailsHost host_;
    service::QuestionEntry q_;
    int row_ = 0;
    double nextLine_ = 0;
};
using ChallengeDetailsPtr = std::shared_ptr<ChallengeDetails>;

}  // namespace gameround
