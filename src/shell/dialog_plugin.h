#pragma once
// The "dialog" plugin: native open, save and folder dialogs and message boxes; its page script
// makes the page's alert a native box and confirm a native OK/Cancel box answered asynchronously
// (confirm returns a Promise of a boolean).

#include "shell/plugin.h"

namespace shell {

Plugin dialog_plugin();

}  // namespace shell
