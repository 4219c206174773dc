// Pieces the two results scenes and their answers list build alike.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Display.h"
#include "round/ChallengeDetails.h"
#include "round/GameRecords.h"
#include "service/ServiceRecords.h"
#include "shell/kit/UserList.h"

namespace gameround::results {

// A side's mark in a row: V with "+cells" in gold for a right answer, else tinted red with "0";
// named name and name + "Cells".
void addMark(platform::Group* row, double x, bool right, int64_t cells, const std::string& name);

// The challenge's cached picture at left + 58 in a white frame, the details arrow under the
// frame's right corner and the right caption beside it.
struct ChallengeCell {
    platform::ObjPtr picture;
    std::shared_ptr<platform::ImageObject> arrow;
};
ChallengeCell addChallengeCell(platform::Group* row, const service::Question& q, double left,
                               const std::string& pictureName = "");

// The row's details pane, opened by a click (not a drag) on the strip, the picture or the arrow.
ChallengeDetailsPtr addDetails(const DetailsHost& host, const service::QuestionEntry& q,
                               int position, const ChallengeCell& cell,
                               const platform::ObjPtr& strip);

// The header at the content's top left: a black band over a grey one, the back arrow in backB
// (transparent until the scene shows it) and the logo; the arrow's group and the logo's tap
// area call the global back action. How the bands stop input is the scene's business.
struct ResultsHeader {
    platform::GroupPtr group, backB;
    platform::ObjPtr black, grey, backHit, logoHit;
};
ResultsHeader newResultsHeader(platform::Group* parent, double width);

// The rows of a results scene, all at once, inside `area`: the list follows its rows (height 0)
// rather than clipping, since an open pane would push the last row out of sight; the scene's
// scroll area scrolls instead. `buildRow` gets the list with each row.
using ResultRowBuilder =
    std::function<void(int position, const Utils::UserListRowPtr& row, const Utils::UserListPtr&)>;
Utils::UserListPtr newResultsList(platform::Group* area, rec::Json items, const std::string& name,
                                  ResultRowBuilder buildRow,
                                  std::optional<bool> topStyle = std::nullopt);

// The separator under every row but the last, as `row->sep`.
void addRowSeparator(const Utils::UserListRowPtr& row, int position, size_t rowCount, double y,
                     const std::string& name = "");

// Sends the player's side of the round (its three answers, their cells and the total) with
// `UpdateActiveGame`. False, and nothing sent, for a round without an `Id`.
bool sendPlayersAnswers(const GameData& round, service::Ok ok, service::Err err);

}  // namespace gameround::results
