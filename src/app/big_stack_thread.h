#pragma once
// Runs one piece of work on a new thread with a stack of a given size and waits for it.

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

namespace tesselon {

inline constexpr std::size_t kConfigStackBytes = 8 * 1024 * 1024;

enum class ThreadFailure { not_created, work_failed };

struct ThreadError {
  ThreadFailure failure;
  std::string reason;  // the system's text, or the work's exception text
};

// `work` runs on the new thread; an exception it throws comes back as work_failed.
std::expected<void, ThreadError> run_on_new_thread(std::size_t stack_bytes, const std::function<void()>& work);

}  // namespace tesselon
