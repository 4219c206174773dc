// Every scene's name, once: the names the scenes are registered and gone to by.
#pragma once

#include <string>

namespace scenes {

inline const std::string Login = "StoryBoard.login";
inline const std::string PlayBoard = "StoryBoard.PlayBoard";
inline const std::string Game = "StoryBoard.Game";
inline const std::string Stats1 = "StoryBoard.Stats1";
inline const std::string Stats2 = "StoryBoard.Stats2";

// The scenes of a round: its play and its two results.
inline bool isRound(const std::string& name) {
    return name == Game || name == Stats1 || name == Stats2;
}

}  // namespace scenes
