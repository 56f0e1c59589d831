#include "platform/temporary_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <string_view>
#include <system_error>

#include "platform/files.h"
#include "platform/os_error.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

// A record names one path of at most PATH_MAX bytes and three short fields.
constexpr std::uint64_t largest_record = 8192;

// How many record names one owner tries for one file before giving up: two paths of one owner
// share a name only when their hashes meet.
constexpr int record_slots = 16;

// A record that cannot be read is one being written right now, or one a crash cut short; after
// this long it is the latter, and only the record itself goes.
constexpr auto unreadable_record_age = std::chrono::minutes(10);

std::string whole_text(const std::string& path, std::uint64_t largest) {
  auto text = read_regular_file(path, largest);
  return text ? std::move(*text) : std::string();
}

std::string boot_id() {
  std::string id = whole_text("/proc/sys/kernel/random/boot_id", 64);
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return id;
}

// FNV-1a: a stable, short name for a path of any length.
std::uint64_t path_hash(std::string_view path) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : path) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string hex(std::uint64_t value) {
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, 16);
  return std::string(digits, end);
}

std::filesystem::path record_path(const std::filesystem::path& records, const ProcessIdentity& owner, std::string_view file,
                                  int slot) {
  return records / (decimal(owner.pid) + "-" + decimal(owner.started) + "-" + hex(path_hash(file)) + "-" + decimal(slot) + ".record");
}

struct Record {
  ProcessIdentity owner;
  std::string file;
};

std::string record_text(const Record& record) {
  return record.owner.boot + "\n" + decimal(record.owner.pid) + "\n" + decimal(record.owner.started) + "\n" + record.file;
}

// Each line up to the last is a field; the path, which may hold line breaks itself, is the rest.
std::optional<Record> parse_record(std::string_view text) {
  Record record;
  std::string_view fields[3];
  for (std::string_view& field : fields) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    field = text.substr(0, end);
    text.remove_prefix(end + 1);
  }
  record.owner.boot = std::string(fields[0]);
  const auto number = [](std::string_view digits, auto& value) {
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return ec == std::errc() && end == digits.data() + digits.size() && !digits.empty();
  };
  if (!number(fields[1], record.owner.pid) || !number(fields[2], record.owner.started) || text.empty()) return std::nullopt;
  record.file = std::string(text);
  return record;
}

std::optional<Record> read_record(const std::filesystem::path& path) {
  auto text = read_regular_file(path, largest_record);
  if (!text) return std::nullopt;
  return parse_record(*text);
}

bool write_new_file(const std::filesystem::path& path, std::string_view bytes) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd) return false;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd.get(), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      ::unlink(path.c_str());
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool older_than(const std::filesystem::directory_entry& entry, std::chrono::minutes age) {
  std::error_code error;
  const auto written = entry.last_write_time(error);
  return !error && std::filesystem::file_time_type::clock::now() - written > age;
}

}  // namespace

std::optional<std::uint64_t> start_ticks_from_stat(std::string_view stat_text) {
  // The command name, in parentheses, may hold spaces and parentheses itself: the fields that
  // follow start after the last ")". The start is the 22nd field, the 20th after the name.
  const size_t name_end = stat_text.rfind(')');
  if (name_end == std::string_view::npos) return std::nullopt;
  std::string_view rest = stat_text.substr(name_end + 1);
  for (int field = 0; field < 20; ++field) {
    while (rest.starts_with(' ')) rest.remove_prefix(1);
    const size_t end = rest.find(' ');
    if (field == 19) rest = rest.substr(0, end);
    else if (end == std::string_view::npos) return std::nullopt;
    else rest.remove_prefix(end);
  }
  std::uint64_t ticks = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), ticks);
  if (ec != std::errc() || rest.empty() || end != rest.data() + rest.size()) return std::nullopt;
  return ticks;
}

std::optional<ProcessIdentity> identity_of(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  const std::string stat = whole_text("/proc/" + decimal(pid) + "/stat", 4096);
  const auto started = start_ticks_from_stat(stat);
  if (!started) return std::nullopt;
  return ProcessIdentity{.pid = pid, .started = *started, .boot = boot_id()};
}

ProcessIdentity this_process() { return identity_of(::getpid()).value_or(ProcessIdentity{.pid = ::getpid()}); }

std::expected<void, std::string> record_temporary_file_of(const std::filesystem::path& records, const std::string& file,
                                                          const ProcessIdentity& owner) {
  std::error_code error;
  std::filesystem::create_directories(records, error);
  if (error) return std::unexpected(os_error_text(error.value()));
  const std::string text = record_text({owner, file});
  for (int slot = 0; slot < record_slots; ++slot) {
    const std::filesystem::path path = record_path(records, owner, file, slot);
    if (write_new_file(path, text)) return {};
    if (errno != EEXIST) return std::unexpected(os_error_text(errno));
    if (auto existing = read_record(path); existing && existing->file == file) return {};
  }
  return std::unexpected(os_error_text(EEXIST));
}

std::expected<void, std::string> record_temporary_file(const std::filesystem::path& records, const std::string& file) {
  return record_temporary_file_of(records, file, this_process());
}

void forget_temporary_file(const std::filesystem::path& records, const std::string& file) {
  const ProcessIdentity self = this_process();
  for (int slot = 0; slot < record_slots; ++slot) {
    const std::filesystem::path path = record_path(records, self, file, slot);
    if (auto existing = read_record(path); existing && existing->file == file && existing->owner == self) {
      ::unlink(path.c_str());
      return;
    }
  }
}

bool is_own_temporary_file(const std::filesystem::path& records, const std::string& file) {
  const ProcessIdentity self = this_process();
  for (int slot = 0; slot < record_slots; ++slot) {
    if (auto existing = read_record(record_path(records, self, file, slot)); existing && existing->file == file) {
      return existing->owner == self;
    }
  }
  return false;
}

void remove_abandoned_temporary_files(const std::filesystem::path& records) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(records, error)) {
    const std::filesystem::path& path = entry.path();
    if (path.extension() != ".record" || entry.is_symlink(error)) continue;
    const auto record = read_record(path);
    if (!record) {
      if (older_than(entry, unreadable_record_age)) ::unlink(path.c_str());
      continue;
    }
    if (identity_of(record->owner.pid) == record->owner) continue;  // its owner still runs
    struct stat info;
    if (::lstat(record->file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(record->file.c_str());
    ::unlink(path.c_str());
  }
}

}  // namespace platform
