#include "platform/os_error.h"

#include <string.h>

namespace platform {

std::string os_error_text(int error) {
  char buffer[256];
  // The GNU strerror_r returns the message, which may or may not live in `buffer`.
  const char* message = ::strerror_r(error, buffer, sizeof buffer);
  return std::string(message) + " (os error " + decimal(error) + ")";
}

}  // namespace platform
