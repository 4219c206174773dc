// The routing step of the log-in scene: which hosts this run uses, and the reference tables
// refreshed after a good answer.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "shell/base/Enums.h"
#include "shell/base/Record.h"

namespace login {

// Value of d of the routing reply, decoded a second time.
struct RoutingInfo : rec::Record {
    using Record::Record;
    REC_TEXT(Domain)
    REC_TEXT(Domain1)
    REC_TEXT(Static)
};

// A row of `Countries`.
struct Country : rec::Record {
    using Record::Record;
    REC_ID(Id)
    REC_TEXT(Name)
};

struct LevelValue : rec::Record {
    using Record::Record;
    REC_INT(Level)
    REC_INT(Wins)
};

// A row of `LevelTable`.
struct LevelRow : rec::Record {
    using Record::Record;
    REC_SUB(LevelValue, Value)
};

// A row of `CategoryRanks`.
struct CategoryRankInfo : rec::Record {
    using Record::Record;
    std::optional<CategoryRank> RankOrder() const {
        return enumOf<CategoryRank>(field("RankOrder"));
    }
    REC_TEXT(Name)
    REC_INT(FromVictory)
    REC_INT(ToVictory)
};

// The environment routing asks for in this debug mode: "Test", "PreProd" or "Prod".
std::string routingParam(std::optional<DebugMode> mode);

// Posts the routing request and, once it has finished, well or not, calls done exactly once:
// after the hosts changed and the table requests went out. Nothing changes on a failure.
void GetRouting(std::function<void()> done);

// The three table requests, one after the other without waiting.
void updateReferenceTables();

}  // namespace login
