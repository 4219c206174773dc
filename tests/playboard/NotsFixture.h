// What the notifications tab and tutorial tests share: the service double as the game's hosts,
// sound and logging on, a fixture store and stand-ins for the screens the tab opens.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/testing/RecordingAudio.h"
#include "playboard/Notifications.h"
#include "playboard/Tutorial.h"
#include "shell/base/NotificationStore.h"
#include "shell/base/Slots.h"
#include "shell/kit/NavigationView.h"
#include "shell/kit/Sounds.h"
#include "tests/shell/CacheFixture.h"
#include "tests/support/TestServices.h"

// Gives each test a signed-in player, a board group and sounds, and then the steps of a tab test.
// `store` writes the notification table, `open` builds the screen over it and waits for its rows,
// and `row`, `tapRow` and `dragRow` act on what was drawn. `storedIds` reads the table back, so a
// test can compare screen and store. The screens a tap may open are slots: `installStandIns` fills
// them with lambdas that record into `calls`. A test that follows taps has to call it itself,
// before the first tap, because `SetUp` does not.
class NotsTest : public CacheTest {
  protected:
    // One group serves as `board` and as the global `PlayBoard`, so what the tab puts on the
    // global board ends up beside the tab itself.
    void SetUp() override {
        CacheTest::SetUp();
        G().DEBUG_MODE = DebugMode::Full;
        G().settings->set(SettingKeys::Volume, platform::BoxValue(true));
        Sounds::load();
        board = platform::newGroup(&runtime.rt().topLevel());
        G().PlayBoard = board;
        // The game-opening cases rest on these two categories: 10 at level 4 and 20 at level 3.
        logIn(R"({"User": {"Ids": "1001", "FirstName": "Dana", "Status": 1,
                  "Cats": [{"Id": 10, "Name": "Animals", "Level": 4},
                           {"Id": 20, "Name": "Food", "Level": 3}]}})");
    }
    void TearDown() override {
        CacheTest::TearDown();
        Sounds::load();
    }

    // ---- the store ----
    static rec::Json notification(int id, NotificationType kind, const rec::Json& data) {
        // `Data` is JSON kept as text inside the record, so the object is serialised here. Other
        // fields, such as `TimeAgo`, are added by the caller on the returned record.
        return {{"Id", id}, {"NType", wire(kind)}, {"Data", platform::toJsonText(data)}};
    }
    // Writes the whole table anew, so nothing from an earlier case stays. `fresh` is only the
    // stored count; the count the screen highlights by is the one given to `open`.
    static void store(const rec::Json& nots, int64_t fresh = 0) {
        Utils::saveTable(rec::Json{{"Nots", nots},
                                   {"Likes", rec::Json::array()},
                                   {"Cont", rec::Json::array()},
                                   {"New", fresh}},
                         Utils::notificationsFile);
    }
    // Ids of the stored `Nots`, in order.
    static std::vector<int64_t> storedIds() {
        std::vector<int64_t> out;
        // An entry without a readable `Id` counts as -1, so the result keeps one number per stored
        // notification.
        for (const Notification& n : Utils::GetNotifications().Nots())
            out.push_back(rec::asInt(n.field("Id")).value_or(-1));
        return out;
    }
    // `count` notifications with ids 1.. from the player "2001" upwards, of one kind.
    static rec::Json many(int count, NotificationType kind = NotificationType::LvlUp) {
        rec::Json list = rec::Json::array();
        // `many(2)` gives ids 1 and 2 from players "2001" and "2002" with the texts "n1" and "n2".
        for (int i = 1; i <= count; ++i)
            list.push_back(notification(
                i, kind, {{"id", std::to_string(2000 + i)}, {"text", "n" + std::to_string(i)}}));
        return list;
    }

    // ---- the screen ----
    std::shared_ptr<playboard::Notifications> open(int64_t newCount) {
        auto s = playboard::Notifications::New(board.get());
        s->GetScreen(newCount);
        // Rows are drawn one a frame, so the wait is what makes `row` usable on return. Tests
        // about the loading phase call `GetScreen` themselves.
        settle(600);
        return s;
    }
    // The rows of the screen's current list, by position; null where none is drawn.
    static Utils::UserListRowPtr row(const std::shared_ptr<playboard::Notifications>& s, int pos) {
        return s->list() ? s->list()->row(pos) : nullptr;
    }
    static std::shared_ptr<platform::RectObject> highlight(const Utils::UserListRowPtr& r) {
        for (auto& c : r->children())
            if (c->name == "highlight") return std::dynamic_pointer_cast<platform::RectObject>(c);
        return nullptr;
    }
    static bool highlighted(const Utils::UserListRowPtr& r) {
        // Old rows have the rectangle too, with a transparent fill, so its colour is compared and
        // not its presence.
        auto h = highlight(r);
        return h && h->fill == platform::Color::rgba(43, 43, 43);
    }
    // A tap on the row's text area, then time for the action.
    void tapRow(const Utils::UserListRowPtr& r) {
        // 29 is half the row height of 58, so the tap lands midway down the row.
        auto p = r->localToContent(150, 29);
        runtime.tapAt(p.x, p.y);
        settle(120);
    }
    // A drag sideways across the row, released.
    void dragRow(const Utils::UserListRowPtr& r, double dx) {
        auto p = r->localToContent(150, 29);
        // The height stays the same, and a negative `dx` goes left, towards showing the delete
        // button. A drag of 20 or less still counts as a tap.
        runtime.drag(p.x, p.y, p.x + dx, p.y, 200, 6);
        settle(400);
    }

    // ---- stand-ins ----
    struct Calls {
        // The counts add up until a test resets them with `calls = {}`.
        int playboardTab = 0, hof = 0, profile = 0, myProfile = 0, keyPup = 0, headerTips = 0;
        std::vector<std::string> profileArgs;  // id, file, first, last
        std::optional<int> myProfileTab;
        std::vector<std::string> itemPages;
        std::vector<rec::Json> categories;
        // The pop-up's answer, kept so that a test can give it later, even once the row or the tab
        // has gone.
        std::function<void(int64_t i)> removeNot;
    } calls;
    // Calling it again refills a slot that a test has emptied.
    void installStandIns() {
        slots::board().selectPlayboardTab = [this] { ++calls.playboardTab; };
        slots::shares().ItemPage = [this](const rec::WireId& id) {
            calls.itemPages.push_back(id.text());
            return platform::newGroup(nullptr);
        };
        slots::progression().GetKeyRequestPUP = [this](const rec::Record&,
                                                       std::function<void(int64_t)> removeNot) {
            ++calls.keyPup;
            calls.removeNot = std::move(removeNot);
            return platform::newGroup(nullptr);
        };
        slots::board().ShowHOF = [this] { ++calls.hof; };
        slots::board().ShowCategoriesCon = [this](const rec::Record& o, std::function<void()>) {
            calls.categories.push_back(o.value());
        };
        slots::players().ProfileGetScreen =
            [this](const std::string& id, const std::string& file,
                   const std::optional<std::string>& first, const std::optional<std::string>& last,
                   std::function<void()>, std::function<void()>, bool) {
                ++calls.profile;
                // An absent name is noted as "-", which keeps it apart from an empty one.
                calls.profileArgs = {id, file, first.value_or("-"), last.value_or("-")};
                return platform::newGroup(nullptr);
            };
        slots::players().MyProfileGetScreen = [this](const std::string&, std::optional<int> tab) {
            ++calls.myProfile;
            calls.myProfileTab = tab;
            return platform::newGroup(nullptr);
        };
        G().showTabaBar = [] {};
        // The checks run inside the handler, so an event for another place fails the test wherever
        // it is raised.
        G().handleEvents = [this](EventPlaceType place, int index, const platform::GroupPtr& parent,
                                  std::function<void()>) {
            EXPECT_EQ(place, EventPlaceType::OnHeaderTip);
            EXPECT_EQ(index, 1);
            EXPECT_EQ(parent, board);
            ++calls.headerTips;
        };
    }
    void registerRoundScenes() {
        for (const char* name : {"StoryBoard.Game", "StoryBoard.Stats2"})
            runtime.rt().scenes().registerScene(name,
                                                [] { return std::make_shared<platform::Scene>(); });
    }

    // Every sound played so far ends, so the next one finds a free channel.
    static void freeChannels() {
        for (int ch = 1; ch <= 32; ++ch) testing_support::testServices().audio->stop(ch);
    }
    size_t clicks() {
        // The list of plays keeps growing, so callers compare with a count taken earlier.
        size_t n = 0;
        for (auto& p : testing_support::testServices().audio->plays)
            n += p == "Sound/new/Play_Standard_Click.mp3";
        return n;
    }

    platform::GroupPtr board;
};
