/*
 * Passes the command line to start_host and returns its exit code.
 */
#include "app/start_host.h"

int main(int argc, char** argv) { return tesselon::start_host(argc, argv); }
