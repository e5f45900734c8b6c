// What the user sees when the web view's runtime cannot start: a modal error box, because a GUI
// program's stderr is usually nowhere to be read.
#pragma once

#include <string>

namespace kobrel::shell {

/// The text of the error box.
std::string missingRuntimeMessage();

/// Shows the modal box titled "Error" and returns once the user has dismissed it.
void showMissingRuntimeDialog();

}  // namespace kobrel::shell
