#pragma once
// The host program's main routine: assembles the shell with its plugins, state and command
// handler, builds the configuration on its own thread, and runs the window's event loop.

namespace tesselon {

// The process exit code: 0 after a normal close, 101 when start-up fails (the reason goes to
// standard error). Recognises "--automation" (driven by WebKitWebDriver).
int start_host(int argc, char** argv);

}  // namespace tesselon
