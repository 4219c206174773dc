/*
 * Folds out a pane under a row of a list, with share, like and report buttons, the photo's origin
 * and its contributor. A row tap measures the pane with detailsLayout, asks the server for a
 * missing contributor name and goes on to showDetailsRowContent, which builds the pane at the
 * first opening and leaves moving the rows to the list. Opening and closing need accepting(), and
 * a flag kept on the list itself holds off other rows during a switch. Server replies and
 * animations reach the object through weak pointers, so late ones do nothing once it has gone.
 */
#include "round/ChallengeDetails.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Lifetime.h"
#include "platform/core/Transition.h"
#include "platform/device/NativeUI.h"
#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/ImageView.h"
#include "shell/kit/ReportDialog.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace gameround {

namespace {

const Color purple = Color::rgba(151, 61, 184, 255);
const Color plain = Color::rgba(255, 255, 255, 255);
constexpr double actionTop = 9;
// The room of the origin line: the pane's 278 less 8 on its left and 4 on its right.
constexpr double originWidth = 266;
// Set on the list from a tap that closes one row's pane to open another's until the other has
// opened: between the two the list counts as idle, and a tap then would open a third pane that
// the delayed opening closes again, leaving that row's arrow turned.
const std::string switchingKey = "detailsSwitching";

// A list without the key has not switched yet. The entry must hold a bool, or the cast throws.
bool switching(const Utils::UserList& list) {
    auto it = list.data.find(switchingKey);
    return it != list.data.end() && std::any_cast<bool>(it->second);
}

// Only the text is lowered, so the prefix has to be given in lower case.
bool startsWithNoCase(const std::string& s, const std::string& prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

std::shared_ptr<TextObject> whiteText(Group* g, const std::string& s, double x, double y,
                                      double size, double wrap = 0) {
    auto t = newText(g, s, x, y, TextFont, size, wrap);
    t->setTextColor(255, 255, 255);
    return t;
}

// Holds for objects whose x is their left edge.
double rightOf(const DisplayObject& o) {
    return o.x + o.contentWidth();
}

}  // namespace

// Works out the height and the names before anything is drawn, by the same conditions build uses:
// 45 more for the contributor's picture, 20 more for an origin line.
DetailsLayout detailsLayout(const service::QuestionEntry& q) {
    DetailsLayout l;
    service::Question question = q.Q();
    auto contributeName = question.Image().ContributeName();
    if (contributeName && !contributeName->empty()) l.origin = *contributeName;
    // A missing flag compares unequal to true and so counts as no.
    bool social = question.IsShowContribute() == true && question.IsFromFBUser() == true;
    auto first = q.UserLite().Name(), last = q.UserLite().LastName();
    // Needs both names; with one of them missing the field stays empty and onRowTap asks the
    // server.
    if (social && first && last) l.byName = *first + " " + *last;
    if (social) {
        l.height += 45;
        // A contributor named the same as the origin gets no origin line, so a different name
        // makes the pane 65 higher and an equal one 45.
        if (l.byName && *l.byName != l.origin) l.height += 20;
    } else if (question.Image().IsShowContribute() == true) {
        l.height += 20;
    }
    return l;
}

std::optional<std::string> originLink(const std::string& contributeURL) {
    if (contributeURL.empty()) return std::nullopt;
    std::string url = contributeURL;
    // Schemes are case-blind: "HTTPS://x.org" has one already.
    std::string lower = url;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("http://") == std::string::npos && lower.find("https://") == std::string::npos)
        url = "http://" + url;
    // Only a web address goes to the browser; the platform would hand other schemes elsewhere.
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://"))
        return std::nullopt;
    return url;
}

std::shared_ptr<ChallengeDetails> ChallengeDetails::New(DetailsHost host, service::QuestionEntry q,
                                                        int rowNumber,
                                                        std::shared_ptr<ImageObject> arrow) {
    // Must live in a shared_ptr from the start, because the methods take weak_from_this().
    auto d = std::shared_ptr<ChallengeDetails>(new ChallengeDetails());
    d->host_ = std::move(host);
    d->q_ = std::move(q);
    d->row_ = rowNumber;
    d->arrow = std::move(arrow);
    // The resting height is noted before the first turn, as turnArrow measures from it and not
    // from where the arrow happens to be.
    if (d->arrow) d->arrow->data["restY"] = d->arrow->y;
    return d;
}

// Each condition can refuse: the list has gone, the host gave no detailsEnabled or it says no, a
// row is still moving, or a switch between two rows is under way.
bool ChallengeDetails::accepting() const {
    auto list = host_.list.lock();
    return list && host_.detailsEnabled && host_.detailsEnabled() && !list->DetailsRowRunning &&
           !switching(*list);
}

void ChallengeDetails::onRowTap() {
    DetailsLayout l = detailsLayout(q_);
    service::Question question = q_.Q();
    bool social = question.IsShowContribute() == true && question.IsFromFBUser() == true;
    // Without the contributor's names in the round the pane opens without them, and asks.
    if (social && !l.byName && accepting()) askByName();
    showDetailsRowContent(l.height, l.origin, l.byName);
}

void ChallengeDetails::askByName() {
    auto id = q_.Q().CreatedByFBUsers();
    if (!id) return;
    std::weak_ptr<ChallengeDetails> weak = weak_from_this();
    ServerCalls_v2::GetUser(*id, [weak](service::Value v) {
        auto self = weak.lock();
        // The row may have gone while the request ran, and the reply may be empty or no object.
        if (!self || !v || !v->is_object()) return;
        service::UserSummary user{rec::Json(*v)};
        auto first = user.FirstName(), last = user.LastName();
        // One name is enough here, unlike in detailsLayout.
        if (!first && !last) return;
        self->showByName(first.value_or("") + " " + last.value_or(""));
    });
}

void ChallengeDetails::showByName(const std::string& name) {
    // Writes the name once. A reply that comes before the pane exists, or after the name is there,
    // is dropped.
    if (!pane || pane->isRemoved() || byText) return;
    // Relies on nextLine_, which build leaves at the contributor's line. The 55 clears the
    // picture, which starts at 8 and is 40 wide.
    byText = whiteText(pane.get(), "By: " + name, host_.stripLeft + 55, nextLine_ + 10, 15);
    byText->name = "byName";
}

void ChallengeDetails::showDetailsRowContent(double height, const std::string& origin,
                                             const std::optional<std::string>& byName) {
    if (!accepting()) return;
    auto list = host_.list.lock();
    if (!pane) build(height, origin, byName);
    // True when the open pane is this row's own, so the tap closes it.
    bool isOpen = list->DetailsRow && list->DetailsRow->pos == row_;
    // The list moves the rows under the pane by what the pane covers, which a contributor's
    // picture can make more than its background; the lower part moves alike, or the last row
    // would cover the sum.
    double covers = std::max(height, pane->height());
    // Closing sends the lower part back to 0. Opening with 110 covered, 5 extra and 3 overlap
    // moves it by 118.
    if (host_.toggleBottomG)
        host_.toggleBottomG(isOpen ? 0 : covers + host_.openExtra + host_.overlap);
    turnArrow(300);
    std::weak_ptr<ChallengeDetails> weak = weak_from_this();
    int row = row_;
    std::function<void()> onShown;
    // The flag is set only when another row's pane is open and has to close first. In the other
    // cases no callback is given and the flag stays as it was.
    if (list->DetailsRow && !isOpen) {
        list->data[switchingKey] = true;
        std::weak_ptr<Utils::UserList> weakList = list;
        onShown = [weakList] {
            if (auto l = weakList.lock()) l->data[switchingKey] = false;
        };
    }
    list->ShowDetailsRow(
        row_, pane, onShown,
        [weak, row](int opening) {
            // The list names the row it is opening. If that is another one, this arrow turns back,
            // but only when it is down, since turnArrow flips whatever state it finds.
            auto self = weak.lock();
            if (self && opening != row && self->arrow && self->arrow->data.count("down") &&
                std::any_cast<bool>(self->arrow->data["down"]))
                self->turnArrow(100);
        },
        false, false, host_.overlap);
}

// Flips the state kept on the arrow, so it must run once per opening or closing. With a resting
// height of 12 the arrow goes to 19 when down and back to 12; starting from restY keeps an
// interrupted turn from adding up.
void ChallengeDetails::turnArrow(double time) {
    if (!arrow || arrow->isRemoved()) return;
    bool down = arrow->data.count("down") && std::any_cast<bool>(arrow->data["down"]);
    down = !down;
    arrow->data["down"] = down;
    double restY = std::any_cast<double>(arrow->data["restY"]);
    TransitionParams p;
    p.time = time;
    p.transition = Easing::OutQuad;
    p.yScale = down ? -1 : 1;
    p.y = restY + (down ? 7 : 0);
    transition::to(arrow, p, arrow);
}

// Runs for the first opening only; later ones show the same pane again. It starts hidden and is
// left to the list to show.
void ChallengeDetails::build(double height, const std::string& origin,
                             const std::optional<std::string>& byName) {
    auto list = host_.list.lock();
    service::Question question = q_.Q();
    pane = std::make_shared<Group>();
    pane->name = "detailsPane";
    pane->isVisible = false;
    const double left = host_.stripLeft;

    auto bg = newRect(pane.get(), left, 0, host_.width, height);
    bg->name = "detailsBG";
    bg->setFillColor(67, 67, 67);
    bg->touch = Utils::CheckClick(host_.scrollArea.lock());
    if (host_.swallowTaps) bg->tap = [](TapEvent&) { return true; };

    buildActions();

    nextLine_ = 45;
    // An absent name counts as different from the origin, so the line is drawn then too.
    if (question.Image().IsShowContribute() == true && byName != std::optional(origin)) {
        // One line: the next line stands only 20 lower, so a second one would run into it. The
        // cut keeps 10 for its "...", which this face draws wider.
        std::string line = "Photo Origin: " + Utils::limitStringByCharsNum(origin, 22), fitted;
        // Cuts the line for a little less room at each try until its measured width fits. If the
        // first cut comes out at 270, the next is made for 264. At 20 the search ends with the
        // last cut.
        for (double room = originWidth; room > 20; room -= 2) {
            fitted = Utils::getTextForWidth(line, room, TextFont, 15);
            if (Utils::getWidthForText(fitted, TextFont, 15) <= originWidth) break;
        }
        originText = whiteText(pane.get(), fitted, left + 8, nextLine_, 15);
        originText->name = "photoOrigin";
        if (auto link = originLink(question.Image().ContributeURL().value_or(""))) {
            std::string url = *link;
            originText->touch = Utils::CheckClick(host_.scrollArea.lock(), [url] {
                Sounds::onClick();
                native().openURL(url);
            });
        }
        nextLine_ += 20;
    }
    // The line starts at 45, or at 65 below an origin line. nextLine_ isn't moved past it, since a
    // late name is still written beside the picture.
    if (question.IsShowContribute() == true && question.IsFromFBUser() == true) {
        if (auto id = question.CreatedByFBUsers()) {
            auto pic = ImageView::newWithId(*id, ImageView::Type::Custom, 40, 40);
            pane->insert(pic->view);
            pic->view->x = left + 8, pic->view->y = nextLine_;
            pic->view->name = "contributorPic";
            pic->ShowImg();
        }
        if (byName) showByName(*byName);
    }

    if (auto id = question.Id()) {
        std::weak_ptr<ChallengeDetails> weak = weak_from_this();
        ServerCalls::GetFBUserQuestionLike(*id, whileShown(Owner(pane), [weak](service::Value d) {
            auto self = weak.lock();
            // Anything but a 1 leaves the button at "Like".
            if (!self || !d || rec::asInt(d.get()) != 1) return;
            self->liked = true;
            if (self->likeIcon) self->likeIcon->fill = purple;
            if (self->likeLabel) self->likeLabel->setText("Unlike");
        }));
    }
}

// Places the buttons from left to right, each by the measured edge of the one before, so a text
// must be set before the next position is worked out.
void ChallengeDetails::buildActions() {
    const double left = host_.stripLeft;
    auto scroll = host_.scrollArea.lock();
    std::weak_ptr<ChallengeDetails> weak = weak_from_this();

    shareG = newGroup(pane.get());
    shareG->name = "shareG";
    shareG->x = left + 25, shareG->y = actionTop;
    newImageRect(shareG.get(), "Images/Stats1/Share2.png", 25, 25);
    whiteText(shareG.get(), "Share", 30, 4, 16);
    // The pane keeps this handler and the object keeps the pane, so a strong pointer here would
    // hold both for good.
    shareG->touch = Utils::CheckClick(scroll, [weak] {
        if (auto self = weak.lock()) self->share();
    });

    auto sep1 = newImageRect(pane.get(), "Images/Stats1/sep.png", 1, 24);
    sep1->x = rightOf(*shareG) + 10, sep1->y = actionTop;

    likes = q_.Q().TotalLikes().value_or(0);
    likeG = newGroup(pane.get());
    likeG->name = "likeG";
    likeG->x = rightOf(*shareG) + 25, likeG->y = actionTop;
    likeIcon = newImageRect(likeG.get(), "Images/Stats1/LikeIco.png", 19, 16.5);
    likeIcon->anchorX = likeIcon->anchorY = 0.5;
    likeIcon->x = 9.5, likeIcon->y = 12;
    likeLabel = whiteText(likeG.get(), "Like", 24, 0, 12);
    likeLabel->name = "likeLabel";
    auto badge = newImageRect(likeG.get(), "Images/Stats1/LikeNumBG.png", 23, 11);
    badge->x = 24, badge->y = 14;
    // Centred on the badge: 24 + 23 / 2 across and 14 + 11 / 2 down, so longer counts spread
    // evenly.
    likeCount = whiteText(likeG.get(), Utils::GetCoinsText(likes), 24 + 11.5, 14 + 5.5, 11);
    likeCount->anchorX = likeCount->anchorY = 0.5;
    likeCount->name = "likeCount";
    likeG->touch = Utils::CheckClick(scroll, [weak] {
        if (auto self = weak.lock()) self->like();
    });

    auto sep2 = newImageRect(pane.get(), "Images/Stats1/sep.png", 1, 24);
    sep2->x = rightOf(*likeG) + 15, sep2->y = actionTop;

    reportG = newGroup(pane.get());
    reportG->name = "reportG";
    reportG->x = sep2->x + 10, reportG->y = actionTop;
    newImageRect(reportG.get(), "Images/Stats1/Flag2.png", 24, 24);
    auto report = whiteText(reportG.get(), "Report", 29, 4, 16);
    // The word ends inside the pane: where the line before it leaves too little room, smaller.
    const double room = left + host_.width - 4 - reportG->x - report->x;
    // Starts from 16 and tries 15, 14, 13 and 12, stopping at the first that fits and in the end
    // at 12.
    for (double size = 15; report->width() > room && size >= 12; --size)
        report->setFont(TextFont, size);
    auto id = q_.Q().Id();
    // Takes the id by value and so needs no pointer back to the object.
    reportG->touch = Utils::CheckClick(scroll, [id] {
        Sounds::onClick();
        if (id) Utils::ShowFlag(*id);
    });
}

void ChallengeDetails::share() {
    if (!accepting()) return;
    Sounds::onClick();
    service::Question q = q_.Q();
    std::string fourth = q.AllORNone() == 1 ? "All" : "None";
    // Kept in a member, so it outlasts this call.
    fb = FB::Create(FB::PermissionsTypes::Publish);
    fb->ShareChallenge(
        q.Answer1(), q.Answer2(), q.Answer3(), fourth, q_.Img(),
        std::string("Check out this photo on Pictowits."), std::string("Play it on Pictowits!"),
        true, [](const rec::Json&) {}, [](const FB::Failure&) {});
}

void ChallengeDetails::like() {
    // busy holds until the animation has ended, so quick taps can't send a second vote or change
    // liked while the steps below still read it.
    if (busy || !pane || pane->isRemoved()) return;
    Sounds::onClick();
    busy = true;
    // Sent before the flip, so liked still has the old state: 1 gives a like and -1 takes it back.
    if (auto id = q_.Q().Id()) ServerCalls::SetQuestionLike(*id, liked ? -1 : 1);
    liked = !liked;

    std::weak_ptr<ChallengeDetails> weak = weak_from_this();
    Owner owner(pane);
    auto scale = [owner](const ObjPtr& o, double to, std::function<void()> then) {
        TransitionParams p;
        p.time = 300;
        p.xScale = p.yScale = to;
        if (then) p.onComplete = [then](const ObjPtr&) { then(); };
        transition::to(o, p, owner);
    };
    // The icon grows first, then shrinks while the number grows, then the number shrinks: 900 ms
    // in all.
    scale(likeIcon, 1.2, [weak, scale] {
        auto self = weak.lock();
        if (!self) return;
        scale(self->likeCount, 1.2, [weak, scale] {
            auto self = weak.lock();
            if (!self) return;
            scale(self->likeCount, 1, [weak] {
                auto self = weak.lock();
                if (!self) return;
                // The count shown is changed here and not taken from a reply: a like turns 7 into
                // 8, and taking it back gives 7 again.
                self->likes += self->liked ? 1 : -1;
                self->likeCount->setText(Utils::GetCoinsText(self->likes));
                self->likeLabel->setText(self->liked ? "Unlike" : "Like");
                self->busy = false;
            });
        });
        scale(self->likeIcon, 1, [weak] {
            auto self = weak.lock();
            if (self) self->likeIcon->fill = self->liked ? purple : plain;
        });
    });
}

}  // namespace gameround
