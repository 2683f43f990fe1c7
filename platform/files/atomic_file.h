#pragma once
// Writing files that must survive a crash, whether of the process or of the machine.
//
//   std::string error;
//   if (!files::WriteAtomically(path, bytes, &error)) Log::Error("... " + error);
//
// A replacement goes to a temporary file with a unique name beside the target, which is flushed
// to the disk and then renamed over it, and the folder is flushed: at every moment the path
// names either the old file or the whole new one, and a failed write leaves the old file as it
// was. The folder must exist; it is not created here, so a typo in a path fails loudly instead of
// growing a folder tree.
//
// Nothing is logged here: the caller knows what the file is for and says so in its own words.
// The error text names the step and the system's reason, e.g. "renaming the temporary file over
// the target: Permission denied".

#include <string>
#include <string_view>

namespace files {

// Replaces the file at `path` with `bytes` (a new file is created with permissions 0644). On
// failure returns false, sets `*error` (when given) and removes the temporary.
bool WriteAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Appends `bytes` at the end of the file at `path` (created when missing) and flushes them to the
// disk before returning. On failure the file is cut back to its previous length, so a torn
// record is never followed by later ones, and false is returned with `*error` set. Meant for a
// journal with one writer: a second process appending to the same file at the same time could
// lose its record to that cut.
bool AppendDurably(const std::string& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace files
