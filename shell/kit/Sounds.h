// The app's one sound player: effects shipped under "Sound/" and category sounds from the caches
// folder, played only while the player's sound switch is on.
#pragma once

#include <string>

namespace Sounds {

inline const std::string folder = "Sound/";

// The sound switch. The profile editor sets it (and stores it under "volume"); only exactly
// true plays.
extern bool isOn;

// Reads the switch from the "volume" setting (a stored true alone is on) and forgets every
// handle held. The start sequence calls it once the settings store is open.
void load();

// "Sound/" + name on the next free channel, loaded the first time and kept; a load that fails
// is tried again next time.
void play(const std::string& name);
// The same for a file of the caches folder.
void playFromCache(const std::string& fileName);
// The tap sound of buttons, rows and dialogs.
void onClick();
// Pauses channels 1 to 32; what plays stays loaded.
void stopAll();

}  // namespace Sounds
