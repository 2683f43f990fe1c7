#pragma once
// The engine's URL download: one resource fetched from an "http://" URL, a "file://" URL or a
// plain file path, on a worker thread, so the frame never waits on the network or the disk.
//
//   auto download = services::UrlDownload::Create("http://example.org/levels/3.json");
//   co_await download;  // in a routine: it is an asynchronous operation
//   if (download->error().empty()) Use(download->text());
//
// The result reaches the download on the main thread, at the start of a frame of the world that
// created it: until then isDone is false and the error text is empty, afterwards isDone is true
// and either the error text says what went wrong or the body is there. A body larger than the
// size cap, or a download that runs past the time limit (both from Settings().downloads, read at
// Create), ends with an error and keeps no body. "https://" is not supported by this build and
// ends with an error, as does any other scheme or a malformed URL.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/engine/scene.h"

namespace services {

class UrlDownload : public engine::AsyncOperation {
 public:
  static std::shared_ptr<UrlDownload> Create(std::string url);
  // Waits for every download of the current world still on its worker thread. Their results
  // still arrive at the start of the next frame. Tests use it to step deterministically.
  static void WaitForPendingDownloads();
  // The same for one download only.
  static void WaitForDownload(const UrlDownload& download);

  const std::string& url() const { return m_url; }
  // Empty while the download runs and after it succeeded.
  const std::string& error() const { return m_error; }
  const std::string& text() const { return m_body; }
  const std::string& bytes() const { return m_body; }
  // The HTTP status of the answer, or 0 for a file or when no answer came.
  int responseCode() const { return m_responseCode; }

  // Made through Create only; public for make_shared.
  explicit UrlDownload(std::string url) : m_url(std::move(url)) {}

 private:
  friend struct UrlDownloadAccess;
  std::string m_url;
  std::string m_error;
  std::string m_body;
  int m_responseCode = 0;
};

}  // namespace services
