/*
 * Loads, saves, deletes and lists tagged values by decoding the whole file into a document,
 * working on that document in memory and, for a change, encoding it back in full. The calls that
 * take settings pass through CheckSettings first, then ReadDocument, whose status decides what may
 * follow. Missing and Damaged both come with an empty document that may be written out, while
 * Unreadable blocks writing because the bytes on disk may still matter. Reading is not free of
 * side effects: a file that fails to decode is renamed during the read, even when the caller only
 * asked whether a tag exists.
 */
#include "platform/savefile/save_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

#include "platform/engine/log.h"
#include "platform/files/atomic_file.h"
#include "platform/savefile/save_format.h"

namespace savefile {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxAsideSlots = 10000;

std::string Quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out += text;
  out += '"';
  return out;
}

std::string ErrnoText(int error) { return std::strerror(error); }

// Owns one open descriptor and closes it on every return path. Copying is deleted because two
// owners would close the same number twice.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return m_fd; }
  // Closes now, so that a failing close (a late write error) can be seen.
  bool Close() {
    const int fd = m_fd;
    // Cleared before closing, so the destructor cannot close the number again after the system has
    // given it to another open file.
    m_fd = -1;
    return ::close(fd) == 0;
  }

 private:
  int m_fd;
};

// Damaged means the bad file has already been moved away and its name is free. Bad content that
// could not be moved is reported as Unreadable instead.
enum class ReadStatus { Missing, Ok, Damaged, Unreadable };

struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  format::Document document;
};

// Renames without replacing: the name is taken only if nothing has it yet.
bool RenameNoReplace(const std::string& from, const std::string& to, int& error) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two codes mean the flag or the call is not supported here, so the hard link below is
  // tried. Any other code, EEXIST included, is the real answer and goes back to the caller.
  if (errno != EINVAL && errno != ENOSYS) {
    error = errno;
    return false;
  }
#endif
  // Filesystems without renameat2: a hard link fails on an existing name just the same.
  if (::link(from.c_str(), to.c_str()) != 0) {
    error = errno;
    return false;
  }
  ::unlink(from.c_str());
  return true;
}

// Moves a damaged file to the first free "<file>.corrupt-<n>"; returns the new name or nothing.
std::optional<std::string> MoveAside(const std::string& path, std::string& why) {
  // With .corrupt-1 and .corrupt-2 taken, the first two tries give EEXIST and the third returns
  // the name ending in .corrupt-3. Any other error ends the search, since it does not say that the
  // name is taken.
  for (int n = 1; n <= kMaxAsideSlots; ++n) {
    const std::string aside = path + ".corrupt-" + std::to_string(n);
    int error = 0;
    if (RenameNoReplace(path, aside, error)) return aside;
    if (error != EEXIST) {
      why = ErrnoText(error);
      return std::nullopt;
    }
  }
  why = "every name up to .corrupt-" + std::to_string(kMaxAsideSlots) + " is taken";
  return std::nullopt;
}

ReadResult ReadDocument(const std::string& path) {
  ReadResult result;
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // ENOTDIR means that a part of the path is not a folder, so no file can exist there; it counts
    // as missing and is not logged.
    if (errno == ENOENT || errno == ENOTDIR) return result;
    engine::Log::Error("Save file " + Quoted(path) + " could not be read: " + ErrnoText(errno));
    result.status = ReadStatus::Unreadable;
    return result;
  }
  std::string bytes;
  char buffer[16384];
  while (true) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the read before any data arrived, so it is simply repeated.
      if (errno == EINTR) continue;
      engine::Log::Error("Save file " + Quoted(path) + " could not be read: " + ErrnoText(errno));
      // The bytes gathered so far are dropped rather than decoded: a partial file would look
      // truncated, and a good file would be moved aside as damaged.
      result.status = ReadStatus::Unreadable;
      return result;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  fd.Close();

  format::DecodeResult decoded = format::Decode(bytes);
  if (decoded.document) {
    result.status = ReadStatus::Ok;
    result.document = std::move(*decoded.document);
    return result;
  }
  result.status = ReadStatus::Damaged;
  std::string why;
  if (const std::optional<std::string> aside = MoveAside(path, why)) {
    engine::Log::Error("Save file " + Quoted(path) + " is damaged (" + decoded.error + "); kept it as " +
                       Quoted(*aside) + " and read it as empty");
  } else {
    // Left in place, it must not be written over: the caller refuses to save until it is moved.
    engine::Log::Error("Save file " + Quoted(path) + " is damaged (" + decoded.error +
                       ") and could not be moved aside (" + why + "); it is left as it is");
    // Replaces Damaged so that SaveValue and Delete do not write over the file still in place.
    result.status = ReadStatus::Unreadable;
  }
  return result;
}

// The folder is made first: a save path may name one that was never used on this device.
bool WriteDocument(const std::string& path, const format::Document& document) {
  const fs::path target(path);
  // A bare name such as "a.bytes" has no parent path, so the current folder is used. A folder that
  // already exists is not an error for the call below.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    engine::Log::Error("Save file " + Quoted(path) + " could not be written: its folder could not be created (" +
                       ec.message() + ")");
    return false;
  }
  std::string error;
  if (!files::WriteAtomically(path, format::Encode(document), &error)) {
    engine::Log::Error("Save file " + Quoted(path) + " could not be written (" + error +
                       "); the previous file is unchanged");
    return false;
  }
  return true;
}

bool CheckSettings(const SaveSettings& settings, std::string_view operation) {
  if (settings.path.empty()) {
    engine::Log::Error("Save file: cannot " + std::string(operation) + " without a file path");
    return false;
  }
  if (settings.tag.empty()) {
    engine::Log::Error("Save file " + Quoted(settings.path) + ": cannot " + std::string(operation) +
                       " without a tag");
    return false;
  }
  // The limit counts bytes, not characters: 65535 passes and 65536 is refused.
  if (settings.tag.size() > std::numeric_limits<std::uint16_t>::max()) {
    engine::Log::Error("Save file " + Quoted(settings.path) + ": cannot " + std::string(operation) +
                       " a tag longer than 65535 bytes");
    return false;
  }
  return true;
}

}  // namespace

std::string_view StoredTypeName(std::size_t index) {
  static constexpr std::string_view kNames[] = {"bool",      "int32",      "int64",      "float",
                                                "string",    "date-time",  "int32 list", "string list"};
  // Ties the number of names to the number of stored types, but not their order: index 5 must stay
  // "date-time" to match the variant.
  static_assert(std::size(kNames) == std::variant_size_v<StoredValue>);
  return index < std::size(kNames) ? kNames[index] : "unknown type";
}

bool SaveFile::Exists(const SaveSettings& settings) {
  if (!CheckSettings(settings, "look up")) return false;
  const ReadResult read = ReadDocument(settings.path);
  return read.status == ReadStatus::Ok && read.document.Find(settings.tag) != nullptr;
}

std::optional<StoredValue> SaveFile::LoadValue(const SaveSettings& settings) {
  if (!CheckSettings(settings, "load")) return std::nullopt;
  ReadResult read = ReadDocument(settings.path);
  if (read.status != ReadStatus::Ok) return std::nullopt;
  format::Entry* entry = read.document.Find(settings.tag);
  if (!entry) return std::nullopt;
  // The document is local to this call, so the value can be moved out instead of copied.
  return std::move(entry->value);
}

bool SaveFile::SaveValue(const SaveSettings& settings, StoredValue value) {
  if (!CheckSettings(settings, "save")) return false;
  ReadResult read = ReadDocument(settings.path);
  // A file that exists but could not be read may still hold good values: leave it alone.
  if (read.status == ReadStatus::Unreadable) {
    engine::Log::Error("Save file " + Quoted(settings.path) + ": tag " + Quoted(settings.tag) +
                       " was not saved, since the file could not be read");
    return false;
  }
  // For a missing file or one just moved aside, the document is empty here and the new file holds
  // this tag alone.
  read.document.Put(settings.tag, std::move(value));
  return WriteDocument(settings.path, read.document);
}

bool SaveFile::Delete(const SaveSettings& settings) {
  if (!CheckSettings(settings, "delete")) return false;
  ReadResult read = ReadDocument(settings.path);
  if (read.status == ReadStatus::Unreadable) return false;
  // Nothing changed, so nothing is written; deleting from a missing file does not create one.
  if (!read.document.Remove(settings.tag)) return true;
  return WriteDocument(settings.path, read.document);
}

std::vector<std::string> SaveFile::Tags(std::string_view path) {
  std::vector<std::string> tags;
  const ReadResult read = ReadDocument(std::string(path));
  // No status check is needed, because every status but Ok leaves the document without entries.
  for (const format::Entry& e : read.document.entries) tags.push_back(e.tag);
  return tags;
}

// Both numbers are positions in StoredValue: stored 1 and asked 3 are reported as int32 and float.
void SaveFile::WarnTypeMismatch(const SaveSettings& settings, std::size_t stored, std::size_t asked) {
  engine::Log::Warning("Save file " + Quoted(settings.path) + ": tag " + Quoted(settings.tag) + " holds a " +
                       std::string(StoredTypeName(stored)) + ", not a " + std::string(StoredTypeName(asked)) +
                       "; read as absent");
}

}  // namespace savefile
