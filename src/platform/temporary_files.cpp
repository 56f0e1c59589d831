#include "platform/temporary_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>
#include <system_error>

#include "platform/files.h"
#include "platform/os_error.h"

namespace platform {
namespace {

// A record holds a path of at most PATH_MAX bytes, in hex, and a few short fields.
constexpr std::uint64_t largest_record = 16384;

constexpr std::string_view record_ending = ".record";
// The last line of every record: a record without it was cut short.
constexpr std::string_view whole_mark = "end";

std::string whole_text(const std::string& path, std::uint64_t largest) {
  auto text = read_regular_file(path, largest);
  return text ? std::move(*text) : std::string();
}

std::string first_line(const std::string& path) {
  std::string line = whole_text(path, 256);
  line = line.substr(0, line.find('\n'));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string boot_id() { return first_line("/proc/sys/kernel/random/boot_id"); }
std::string machine_id() { return first_line("/etc/machine-id"); }

std::string hex(std::string_view bytes) {
  constexpr char digits[] = "0123456789abcdef";
  std::string text;
  for (const char c : bytes) {
    text += digits[static_cast<unsigned char>(c) >> 4];
    text += digits[static_cast<unsigned char>(c) & 15];
  }
  return text;
}

std::optional<std::string> from_hex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    if (ec != std::errc() || end != text.data() + i + 2) return std::nullopt;
    bytes += static_cast<char>(value);
  }
  return bytes;
}

template <typename Number>
bool read_number(std::string_view digits, Number& value) {
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return ec == std::errc() && end == digits.data() + digits.size() && !digits.empty();
}

struct Record {
  ProcessIdentity owner;
  FileIdentity file;
  std::string path;
};

// The record's name says whose record it is and of which file, so that its owner finds it again
// from the file alone; the fields inside are what count.
std::filesystem::path record_path(const std::filesystem::path& records, const ProcessIdentity& owner, const FileIdentity& file) {
  const std::string instance = hex(owner.machine.substr(0, 8)) + "-" + hex(owner.boot.substr(0, 8));
  return records / (instance + "-" + decimal(owner.pid) + "-" + decimal(owner.started) + "-" + decimal(file.device) + "-" +
                    decimal(file.inode) + std::string(record_ending));
}

std::string record_text(const Record& record) {
  return "machine " + record.owner.machine + "\nboot " + record.owner.boot + "\npid " + decimal(record.owner.pid) + "\nstarted " +
         decimal(record.owner.started) + "\ndevice " + decimal(record.file.device) + "\ninode " + decimal(record.file.inode) +
         "\nborn " + decimal(record.file.born) + "\npath " + hex(record.path) + "\n" + std::string(whole_mark) + "\n";
}

// Every field in its place, and the closing mark: anything less is a record cut short.
std::optional<Record> parse_record(std::string_view text) {
  constexpr std::string_view keys[] = {"machine", "boot", "pid", "started", "device", "inode", "born", "path", whole_mark};
  std::string_view values[std::size(keys)];
  for (size_t i = 0; i < std::size(keys); ++i) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (keys[i] == whole_mark) {
      if (line != whole_mark) return std::nullopt;
      continue;
    }
    if (!line.starts_with(keys[i]) || line.size() <= keys[i].size() || line[keys[i].size()] != ' ') return std::nullopt;
    values[i] = line.substr(keys[i].size() + 1);
  }
  if (!text.empty()) return std::nullopt;
  Record record;
  record.owner.machine = std::string(values[0]);
  record.owner.boot = std::string(values[1]);
  auto path = from_hex(values[7]);
  if (!read_number(values[2], record.owner.pid) || !read_number(values[3], record.owner.started) ||
      !read_number(values[4], record.file.device) || !read_number(values[5], record.file.inode) ||
      !read_number(values[6], record.file.born) || !path ||
      !is_plain_absolute_path(*path) || record.owner.machine.empty() || record.owner.boot.empty()) {
    return std::nullopt;
  }
  record.path = std::move(*path);
  return record;
}

std::optional<Record> read_record(const std::filesystem::path& path) {
  auto text = read_regular_file(path, largest_record, Links::refuse);
  if (!text) return std::nullopt;
  return parse_record(*text);
}

void sync_folder(const std::filesystem::path& folder) {
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) ::fsync(fd.get());
}

// Writes the record beside its place, syncs it, and renames it into place: a record is there
// whole or not at all, whenever the power goes.
std::expected<void, int> write_record(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::path writing = path;
  writing += ".writing";
  UniqueFd fd(::open(writing.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd) return std::unexpected(errno);
  const auto fail = [&](int error) -> std::expected<void, int> {
    ::unlink(writing.c_str());
    return std::unexpected(error);
  };
  while (!text.empty()) {
    const ssize_t written = ::write(fd.get(), text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return fail(written < 0 ? errno : EIO);
    text.remove_prefix(static_cast<size_t>(written));
  }
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (::rename(writing.c_str(), path.c_str()) != 0) return fail(errno);
  sync_folder(path.parent_path());
  return {};
}

// Whether the owner of a record runs now. An owner on another machine cannot be asked, so it
// counts as running; on this machine, an owner of an earlier boot has ended.
bool owner_may_run(const ProcessIdentity& owner, const ProcessIdentity& here) {
  if (here.machine.empty() || owner.machine != here.machine) return true;
  if (owner.boot != here.boot) return here.boot.empty();
  return identity_of(owner.pid) == owner;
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
  if (!read_number(rest, ticks)) return std::nullopt;
  return ticks;
}

std::optional<ProcessIdentity> identity_of(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  const std::string stat = whole_text("/proc/" + decimal(pid) + "/stat", 4096);
  const auto started = start_ticks_from_stat(stat);
  if (!started) return std::nullopt;
  return ProcessIdentity{.pid = pid, .started = *started, .boot = boot_id(), .machine = machine_id()};
}

ProcessIdentity this_process() {
  return identity_of(::getpid()).value_or(ProcessIdentity{.pid = ::getpid(), .boot = boot_id(), .machine = machine_id()});
}

std::optional<FileIdentity> regular_file_identity(const std::string& path) {
  const auto entry = entry_identity(path);
  if (!entry || !entry->regular) return std::nullopt;
  return entry->identity;
}

bool remove_if_identical(const std::string& path, const FileIdentity& identity) {
  const auto entry = entry_identity(path);
  if (!entry) return errno == ENOENT;
  if (!entry->regular || entry->identity != identity) return false;
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::expected<void, std::string> record_temporary_file(const std::filesystem::path& records, const std::string& path,
                                                       const FileIdentity& identity, const ProcessIdentity& owner) {
  if (!is_plain_absolute_path(path)) return std::unexpected("Not a plain absolute path: " + path);
  std::error_code error;
  std::filesystem::create_directories(records, error);
  if (error) return std::unexpected(os_error_text(error.value()));
  auto written = write_record(record_path(records, owner, identity), record_text({owner, identity, path}));
  if (!written) return std::unexpected(os_error_text(written.error()));
  return {};
}

void forget_temporary_file(const std::filesystem::path& records, const FileIdentity& identity) {
  const std::filesystem::path path = record_path(records, this_process(), identity);
  ::unlink(path.c_str());
}

std::optional<FileIdentity> own_temporary_file(const std::filesystem::path& records, const std::string& path) {
  const auto identity = regular_file_identity(path);
  if (!identity) return std::nullopt;
  const ProcessIdentity self = this_process();
  const auto record = read_record(record_path(records, self, *identity));
  if (!record || record->owner != self || record->file != *identity || record->path != path) return std::nullopt;
  return identity;
}

std::expected<TemporaryFile, int> TemporaryFile::create(const std::filesystem::path& records, const std::string& path, mode_t mode) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!fd) return std::unexpected(errno);
  const auto identity = open_file_identity(fd.get());
  if (!identity) {
    const int error = errno;
    ::unlink(path.c_str());  // created by this open, with O_EXCL, an instant ago
    return std::unexpected(error);
  }
  TemporaryFile file(records, path, *identity, std::move(fd));
  if (!record_temporary_file(records, path, *identity)) {
    file.done_ = true;
    file.fd_.reset();
    remove_if_identical(path, *identity);
    return std::unexpected(EACCES);
  }
  return file;
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : records_(std::move(other.records_)),
      path_(std::move(other.path_)),
      identity_(other.identity_),
      fd_(std::move(other.fd_)),
      done_(std::exchange(other.done_, true)) {}

TemporaryFile::~TemporaryFile() {
  if (done_) return;
  fd_.reset();
  if (remove_if_identical(path_, identity_)) forget_temporary_file(records_, identity_);
}

std::expected<void, int> TemporaryFile::rename_over(const std::string& target) {
  // Only the file made here moves: had something else taken its name, that stays where it is.
  if (regular_file_identity(path_) != identity_) return std::unexpected(ENOENT);
  if (::rename(path_.c_str(), target.c_str()) != 0) return std::unexpected(errno);
  done_ = true;
  forget_temporary_file(records_, identity_);
  return {};
}

void remove_abandoned_temporary_files(const std::filesystem::path& records) {
  const ProcessIdentity here = this_process();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(records, error)) {
    const std::filesystem::path& path = entry.path();
    if (!path.string().ends_with(record_ending) || entry.is_symlink(error)) continue;
    // A record cut short or written by something else names nothing for certain: it stays.
    const auto record = read_record(path);
    if (!record || owner_may_run(record->owner, here)) continue;
    if (!entry_identity(record->path)) {
      if (errno == ENOENT) ::unlink(path.c_str());
      continue;  // a folder that cannot be reached now may be reached later
    }
    // A file that is no longer the one recorded is not the program's: only the record goes.
    if (remove_if_identical(record->path, record->file) || regular_file_identity(record->path) != record->file) ::unlink(path.c_str());
  }
}

}  // namespace platform
