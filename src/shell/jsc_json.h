#pragma once
// A value the page posted, read straight into JSON. Reading it field by field copies each string
// once; printing it as JSON text and parsing that again took a fifth of a second on the window's
// thread for every picture the page hands over.

#include <expected>
#include <string>

#include <jsc/jsc.h>

#include "commands/command.h"

namespace shell {

// The value as JSON.stringify would give it and a JSON reader read back: undefined and functions
// leave objects and become null in arrays, numbers that are not finite become null, whole numbers
// stay whole. Refused, with the reason, for a value nested deeper than any message goes (a cycle
// included) and for text that is not valid Unicode, which the web view cannot hand over whole.
std::expected<Json, std::string> json_of(JSCValue* value);

}  // namespace shell
