#pragma once
// The folders the host works with, after the XDG base-directory and user-dirs conventions.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The folder of the running executable; empty when the system cannot say.
std::filesystem::path program_folder();

// The user's home folder: $HOME, else the account's entry; an error text when neither is known.
std::expected<std::filesystem::path, std::string> home_folder();

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::expected<std::filesystem::path, std::string> data_home();

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::expected<std::filesystem::path, std::string> config_home();

// The program's per-user data folder: data_home() joined with the reverse-domain identifier.
std::expected<std::filesystem::path, std::string> app_data_folder(std::string_view identifier);

// XDG_VIDEOS_DIR from user-dirs.dirs in config_home(); when it is not set, ~/Videos (made when
// missing), else the home folder; empty only when there is no home folder.
std::filesystem::path videos_folder();

// The value of `key` in the text of a user-dirs.dirs file ("$HOME/Videos" or "/abs/path",
// quoted, with backslash escapes), "$HOME" replaced by `home`; empty when the key is absent.
std::string user_dir_from(std::string_view file_text, std::string_view key, std::string_view home);

}  // namespace platform
