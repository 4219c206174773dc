// The report dialog of a picture challenge, and the hidden debug-mode picker with its restart
// alert.
#pragma once

#include <optional>
#include <string>

#include "shell/base/Record.h"
#include "shell/kit/Dialogs.h"

namespace Utils {

// The reason codes the check boxes stand for.
enum class ReportReason : int { Offensive = 1, Copyrights = 2, Other = 3, WrongAnswer = 4 };

// "Report Challenge": one reason of four check boxes, "Report" and "Close". The reason is the
// number 1 until a box is pressed, then the pressed box's text "1" to "4". "Report" closes the
// dialog, sends `UserReport` without callbacks and thanks the player; "Close" and `closeCB` send
// nothing.
AlertGroupPtr ShowFlag(const rec::WireId& questionId);

// Takes the keyboard away and offers the debug modes from the current one; a pick makes it the
// mode at once, stores it as "DebugMode" and asks for a restart.
Picker showDebugModeScreen();

// A centred dialog with one or two green lines and a close button; its close clears
// `IsAlertShowing`.
AlertGroupPtr showDebugAlert(const std::string& first,
                             const std::optional<std::string>& second = std::nullopt);

// Whether text typed into the chat box or the password-recovery field is the debug-mode access
// code; never while no code is set.
bool isDebugModeCode(const std::string& text);

}  // namespace Utils
