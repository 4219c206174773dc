// The modal kit: the alert box, the picker wheel, the reachability report of the loader's
// time-out, the network-error hook, and the two ways out of the app (a link, the store page).
#pragma once

#include <string>
#include <vector>

namespace Utils {

// Cuts text at each separator. An empty first piece (a text that begins with the separator) is
// dropped, empty pieces further on are kept, and an empty rest after the last separator adds
// nothing: "" and "@@" give no pieces, "a@@@@b" gives "a", "", "b".
std::vector<std::string> split(const std::string& text, const std::string& separator);

}  // namespace Utils
