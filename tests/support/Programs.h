// Outside programs the tests need (openssl to make certificates).
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Runs a program with an argument list (no shell), its output discarded; true when it exits 0.
bool runProgram(std::vector<std::string> args);

}  // namespace testing_support
