#pragma once
// The names of an export's temporary files: its output's name, cut short when the whole would not
// fit, with ".part-" and the job's stamp before the extension ("My movie.part-lq3x9_0.mp4"), in
// the output's folder. Matched by hand, never by a regular expression: names come from the page,
// unbounded.

#include <filesystem>

namespace tesselon {

// Whether the file's name has the form of some export's temporary file.
bool is_export_part_name(const std::filesystem::path& part);

// Whether `part` is named as a temporary file of the export to `out`.
bool is_part_of(const std::filesystem::path& part, const std::filesystem::path& out);

}  // namespace tesselon
