/*
 * Gives typed access to the round records: picks a challenge by number, lists what a round lacks,
 * and reads or writes the player's own answers, cells and total. curGame and lastGame lay their
 * views over the global records, so a value set through one shows in the global state. PlayerSide
 * settles which side the player is on once, when it is made, and its accessors then build their
 * field names through field().
 */
#include "round/GameRecords.h"

#include "shell/base/Globals.h"

namespace gameround {

QuestionEntry GameData::question(int n) const {
    switch (n) {
        case 1:
            return Q1();
        case 2:
            return Q2();
        case 3:
            return Q3();
        default:
            return sub<QuestionEntry>("Q0");
    }
}

std::string missingForPlay(const GameData& round) {
    if (!round.node() || !round.node()->is_object()) return "the record itself";
    std::string missing;
    auto add = [&missing](const std::string& what) {
        missing += (missing.empty() ? "" : ", ") + what;
    };
    for (int n = 1; n <= 3; ++n) {
        const std::string q = "Q" + std::to_string(n);
        QuestionEntry entry = round.question(n);
        if (!entry.present() || !entry.node()->is_object()) {
            // An absent challenge is named once and its parts are skipped: a round without Q3
            // gives "Q3", not "Q3.Img" as well.
            add(q);
            continue;
        }
        if (entry.Img().value_or("").empty()) add(q + ".Img");
        Question captions = entry.Q();
        if (!captions.present()) {
            add(q + ".Q");
            continue;
        }
        const std::optional<std::string> answers[] = {captions.Answer1(), captions.Answer2(),
                                                      captions.Answer3()};
        // Only an absent caption counts here; an empty text passes, unlike an empty Img.
        for (int k = 0; k < 3; ++k)
            if (!answers[k]) add(q + ".Q.Answer" + std::to_string(k + 1));
    }
    return missing;
}

CurGame curGame() {
    CurGame v;
    static_cast<rec::Record&>(v) = G().CurGame;
    return v;
}

GameData lastGame() {
    GameData v;
    static_cast<rec::Record&>(v) = G().LastGame;
    return v;
}

bool isZeroId(const std::optional<rec::WireId>& id) {
    // An absent id is not a zero id, so a caller that needs a usable id tests for presence too, as
    // loadRound does.
    if (!id) return false;
    const rec::Json& j = id->json();
    if (j.is_number()) return j == 0;
    return j.is_string() && j.get<std::string>() == "0";
}

PlayerSide::PlayerSide(Game game) : game_(std::move(game)) {
    auto me = G().CurUser.User().Ids();
    // Testing me first keeps a missing signed-in id from matching a missing UserIds; the player
    // then counts as the second side.
    first_ = me && game_.UserIds() == me;
}

std::string PlayerSide::field(const std::string& rest) const {
    return (first_ ? "User" : "User2") + rest;
}

namespace {
std::string numbered(const char* what, int n) {
    // The number stands before the suffix: "Coins" and 2 give "Answer2Coins", which field() turns
    // into "UserAnswer2Coins" or "User2Answer2Coins".
    return "Answer" + std::to_string(n) + what;
}
}  // namespace

std::optional<int64_t> PlayerSide::answer(int n) const {
    return rec::asInt(game_.field(field(numbered("", n))));
}

void PlayerSide::setAnswer(int n, int64_t caption) {
    game_.set(field(numbered("", n)), rec::Json(caption));
}

std::optional<int64_t> PlayerSide::cells(int n) const {
    return rec::asInt(game_.field(field(numbered("Coins", n))));
}

void PlayerSide::setCells(int n, int64_t cells) {
    game_.set(field(numbered("Coins", n)), rec::Json(cells));
}

int64_t PlayerSide::total() const {
    return rec::asInt(game_.field(field("TotalCoins"))).value_or(0);
}

void PlayerSide::setTotal(int64_t total) {
    game_.set(field("TotalCoins"), rec::Json(total));
}

}  // namespace gameround
