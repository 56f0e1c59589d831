/*
 * Carries a callable through the pthread C interface: the new thread gets a pointer to a Job on
 * the caller's stack and records any exception there for the caller to read.
 */
#include "app/big_stack_thread.h"

#include "platform/os_error.h"

#include <pthread.h>

#include <cstring>
#include <exception>

namespace tesselon {
namespace {

struct Job {
  const std::function<void()>* work;
  std::string error;
  bool failed = false;
};

void* run(void* data) {
  auto* job = static_cast<Job*>(data);
  try {
    (*job->work)();
  } catch (const std::exception& e) {
    job->failed = true;
    job->error = e.what();
  } catch (...) {
    job->failed = true;
    job->error = "unknown error";
  }
  return nullptr;
}

std::string os_error(int code) { return platform::os_error_text(code); }

}  // namespace

std::expected<void, ThreadError> run_on_new_thread(std::size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // The pthread calls return their error code, so a refused stack size skips creation and is
  // reported as not_created.
  int code = pthread_attr_setstacksize(&attributes, stack_bytes);
  Job job{&work, {}, false};
  pthread_t thread{};
  if (code == 0) code = pthread_create(&thread, &attributes, run, &job);
  pthread_attr_destroy(&attributes);
  if (code != 0) return std::unexpected(ThreadError{ThreadFailure::not_created, os_error(code)});
  // Joining comes before job is read or goes out of scope, as the thread writes to it.
  pthread_join(thread, nullptr);
  if (job.failed) return std::unexpected(ThreadError{ThreadFailure::work_failed, job.error});
  return {};
}

}  // namespace tesselon
