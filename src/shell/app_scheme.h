#pragma once
// The application protocol: app://localhost/<path> answered from the embedded web assets,
// decompressed per request, with the content type of the file's extension.

#include <webkit2/webkit2.h>

#include "shell/embedded_file.h"

namespace shell {

// `assets` must outlive the context (it is constant program data).
void register_app_scheme(WebKitWebContext* context, EmbeddedTable assets);

}  // namespace shell
