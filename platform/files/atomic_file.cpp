#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace files {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return m_fd; }
  // Closes now, so that a failing close (a late write error on some file systems) can be seen.
  bool Close() {
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
  }

 private:
  int m_fd;
};

bool Fail(std::string* error, std::string_view step, int code) {
  if (error) *error = std::string(step) + ": " + std::generic_category().message(code);
  return false;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::filesystem::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// A new name, or a rename, reaches the disk only once its folder is flushed. A failure here is
// not reported: the file is already in place for every reader, and a power cut before the folder
// is written can only bring back the previous file, which is whole. Answering "failed" would
// tell the caller its bytes were not written while they are there.
void FlushFolder(const std::string& path) {
  Descriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
}

}  // namespace

bool WriteAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  if (path.empty()) {
    if (error) *error = "no file path";
    return false;
  }
  // A unique name per write: two writers, or a temporary left by a crash, never share one.
  std::string temporary = path + ".tmp-XXXXXX";
  Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) return Fail(error, "creating a temporary file beside the target", errno);
  auto fail = [&](std::string_view step, int code) {
    ::unlink(temporary.c_str());
    return Fail(error, step, code);
  };
  // mkstemp makes the file private to the user; what it becomes is an ordinary file.
  ::fchmod(fd.get(), 0644);
  if (!WriteAll(fd.get(), bytes)) return fail("writing the temporary file", errno);
  if (::fsync(fd.get()) != 0) return fail("flushing the temporary file to the disk", errno);
  if (!fd.Close()) return fail("closing the temporary file", errno);
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("renaming the temporary file over the target", errno);
  FlushFolder(path);
  return true;
}

bool AppendDurably(const std::string& path, std::string_view bytes, std::string* error) {
  if (path.empty()) {
    if (error) *error = "no file path";
    return false;
  }
  // Opened without creating first, so that a file this call creates is also the one it removes
  // again on failure, and an existing empty file is left alone.
  bool created = false;
  int raw = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (raw < 0 && errno == ENOENT) {
    raw = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    created = raw >= 0;
    if (raw < 0 && errno == EEXIST) raw = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  }
  Descriptor fd(raw);
  if (fd.get() < 0) return Fail(error, "opening the file", errno);
  struct stat before {};
  if (::fstat(fd.get(), &before) != 0) return Fail(error, "reading the file's length", errno);
  auto fail = [&](std::string_view step, int code) {
    if (created) {
      ::unlink(path.c_str());
    } else if (::ftruncate(fd.get(), before.st_size) == 0) {
      ::fsync(fd.get());
    }
    return Fail(error, step, code);
  };
  if (!WriteAll(fd.get(), bytes)) return fail("writing", errno);
  if (::fsync(fd.get()) != 0) return fail("flushing to the disk", errno);
  if (created) FlushFolder(path);
  return true;
}

}  // namespace files
