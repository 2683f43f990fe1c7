/*
 * Runs each download on a thread of its own and hands the result back through the world's post
 * queue. Create copies the limits, registers a worker and returns at once; the worker chooses HTTP
 * or file reading by the URL's prefix and posts an Outcome, which is moved into the download if
 * anyone still holds it. Worker and teardown meet in the shared Job, whose mutex guards the two
 * flags and the pointer to the live client. Where the worker list and a job are both locked, the
 * list comes first.
 */
#include "platform/services/url_download.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/world.h"
#include "platform/services/settings.h"

namespace services {

// The download's own fields are filled before completed is raised, so a handler already sees
// isDone and the whole result.
struct UrlDownloadAccess {
  static void Finish(UrlDownload& download, std::string error, std::string body, int responseCode) {
    download.m_error = std::move(error);
    download.m_body = std::move(body);
    download.m_responseCode = responseCode;
    download.progress = 1;
    download.isDone = true;
    download.completed.Raise(download);
  }
};

namespace {

using Clock = std::chrono::steady_clock;

// Filled from the settings in Create, on the calling thread; the worker reads only this copy.
struct Limits {
  std::size_t maxBytes = 0;
  double timeLimitSeconds = 0;
};

// An empty error means success. The code stays 0 for a file, and for a download that timed out or
// was cancelled even if a status had arrived.
struct Outcome {
  std::string error;
  std::string body;
  int responseCode = 0;
};

// What the worker shares with the world's teardown, which must be able to cut a download short.
struct Job {
  std::mutex mutex;
  bool cancelled = false;
  bool finished = false;
  // Set only while FetchHttp has a live client on its stack, and read or changed under the mutex.
  httplib::Client* client = nullptr;
};

struct Worker {
  std::thread thread;
  std::shared_ptr<Job> job;
  const UrlDownload* download = nullptr;  // only compared, never read: the worker does not own it
};

struct DownloadWorkers {
  std::mutex mutex;
  std::vector<Worker> workers;

  // The world is going: no result is delivered any more, and a download under way is stopped
  // rather than waited for to its time limit.
  ~DownloadWorkers() {
    std::vector<Worker> batch;
    {
      std::lock_guard lock(mutex);
      // The list is emptied under its lock and the joins happen outside it, so a slow thread does
      // not keep the list locked.
      batch.swap(workers);
    }
    for (auto& w : batch) {
      // A stop only reaches a connection already open, so it is repeated until the worker is
      // out: one that was about to connect would otherwise wait for its whole time limit.
      for (;;) {
        {
          std::lock_guard jobLock(w.job->mutex);
          w.job->cancelled = true;
          if (w.job->finished) break;
          if (w.job->client) w.job->client->stop();
        }
        // The job's lock is released by now, which lets the worker take it to clear its client or
        // to set finished.
        std::this_thread::yield();
      }
      w.thread.join();
    }
  }

  void Start(const UrlDownload* download, std::shared_ptr<Job> job, std::function<void()> fn) {
    std::lock_guard lock(mutex);
    // Threads that are done are joined here, so a long session does not pile them up.
    std::erase_if(workers, [](Worker& w) {
      bool finished;
      {
        std::lock_guard jobLock(w.job->mutex);
        finished = w.job->finished;
      }
      // This join is short: finished is set in the worker's last locked block, with only the post
      // left to do.
      if (finished) w.thread.join();
      return finished;
    });
    workers.push_back({std::thread(std::move(fn)), std::move(job), download});
  }

  // Waits without cancelling, so the result is still posted. A worker can outlive its download and
  // a new download can get the same address, which is why the scan takes all matches instead of
  // stopping at the first.
  void Join(const UrlDownload* download) {
    std::vector<Worker> batch;
    {
      std::lock_guard lock(mutex);
      for (auto it = workers.begin(); it != workers.end();) {
        if (it->download == download) {
          batch.push_back(std::move(*it));
          it = workers.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (auto& w : batch) w.thread.join();
  }

  void JoinAll() {
    std::vector<Worker> batch;
    {
      std::lock_guard lock(mutex);
      batch.swap(workers);
    }
    for (auto& w : batch) w.thread.join();
  }
};

DownloadWorkers& Workers() { return engine::WorldStatic<DownloadWorkers>::Get(); }

std::string SizeLimitError(std::size_t maxBytes) {
  return "Download exceeds the size limit of " + std::to_string(maxBytes) + " bytes";
}

std::string TimeLimitError(double seconds) {
  char buffer[32];
  // Gives the shortest exact text, so 30 reads "30" and 2.5 reads "2.5"; 32 characters hold any
  // double written this way.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, seconds);
  return "Download timed out after " + std::string(buffer, r.ptr) + " s";
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// "%20" and the like, as file URLs carry them; a broken escape is kept as it stands.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int value = 0;
    // Two characters must follow the '%', and both must be consumed. In "a%20b" the digits give
    // 32, a space, and i moves past them to 'b'; "%4G" stops after the 4, so its '%' is copied as
    // it is.
    if (text[i] == '%' && i + 2 < text.size() &&
        std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr == text.data() + i + 3) {
      out += static_cast<char>(value);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

Outcome ReadFile(const std::string& path, const Limits& limits) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {"File not found", {}, 0};
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return {"Cannot read the file", {}, 0};
  // Checked before the buffer is allocated. A file of exactly maxBytes still passes.
  if (size > limits.maxBytes) return {SizeLimitError(limits.maxBytes), {}, 0};
  std::ifstream in(path, std::ios::binary);
  std::string body(static_cast<std::size_t>(size), '\0');
  // A file that has become shorter since its size was taken makes the read fail, so a partly
  // filled body is not returned.
  if (!in.read(body.data(), static_cast<std::streamsize>(body.size()))) return {"Cannot read the file", {}, 0};
  return {{}, std::move(body), 0};
}

struct HttpTarget {
  std::string host;
  int port = 80;
  std::string path = "/";
};

// Only what a plain download needs: host, optional port, path and query. Credentials in the
// URL are refused rather than sent in the clear.
bool ParseHttp(std::string_view url, HttpTarget& target) {
  std::string_view rest = url.substr(std::string_view("http://").size());
  if (const auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  const auto end = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, end);
  if (end != std::string_view::npos) {
    target.path = std::string(rest.substr(end));
    if (target.path.front() == '?') target.path.insert(0, "/");
  }
  if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
  if (const auto colon = authority.rfind(':'); colon != std::string_view::npos && authority.front() != '[') {
    const std::string_view port = authority.substr(colon + 1);
    int value = 0;
    const auto r = std::from_chars(port.data(), port.data() + port.size(), value);
    // The whole text after the colon must be a number, so "80x" fails. One too large for an int
    // leaves value at 0 and fails the range test.
    if (port.empty() || r.ptr != port.data() + port.size() || value < 1 || value > 65535) return false;
    target.port = value;
    authority = authority.substr(0, colon);
  }
  if (authority.empty()) return false;
  // A blank or control character would break up the request line or the Host header, so host and
  // path are both checked for them.
  for (char c : authority)
    if (static_cast<unsigned char>(c) <= ' ' || c == '\\') return false;
  for (char c : target.path)
    if (static_cast<unsigned char>(c) <= ' ') return false;
  target.host = std::string(authority);
  return true;
}

Outcome FetchHttp(const std::string& url, const Limits& limits, Job& job) {
  HttpTarget target;
  if (!ParseHttp(url, target)) return {"Malformed URL", {}, 0};

  httplib::Client client(target.host, target.port);
  const auto limit = std::chrono::duration<double>(limits.timeLimitSeconds);
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(limit);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(limit).count();
  // Seconds and the remaining microseconds are passed apart: 2.5 s becomes 2 and 500000. Each
  // timeout covers a single wait, so a server sending a little at a time could go on for long; the
  // deadline tested as data arrives bounds the whole.
  client.set_connection_timeout(micros / 1000000, micros % 1000000);
  client.set_read_timeout(micros / 1000000, micros % 1000000);
  client.set_write_timeout(micros / 1000000, micros % 1000000);
  {
    std::lock_guard lock(job.mutex);
    // A cancel that came before the client was published ends here, with no connection opened.
    if (job.cancelled) return {"Download cancelled", {}, 0};
    job.client = &client;
  }

  Outcome outcome;
  bool tooLarge = false;
  bool timedOut = false;
  std::string reason;
  auto result = client.Get(
      target.path,
      [&](const httplib::Response& response) {
        outcome.responseCode = response.status;
        reason = response.reason;
        if (response.status < 200 || response.status > 299) return false;
        // An announced length above the cap ends the download before any of the body is read;
        // one that cannot be read is left to the count of what arrives.
        const std::string length = response.get_header_value("Content-Length");
        unsigned long long value = 0;
        const auto r = std::from_chars(length.data(), length.data() + length.size(), value);
        if (!length.empty() && r.ptr == length.data() + length.size()) {
          if (value > limits.maxBytes) {
            tooLarge = true;
            return false;
          }
          outcome.body.reserve(static_cast<std::size_t>(value));
        }
        return true;
      },
      [&](const char* data, std::size_t length) {
        if (Clock::now() > deadline) {
          timedOut = true;
          return false;
        }
        // The body never grows past the cap, so the subtraction cannot wrap. With a cap of 100 and
        // 90 bytes held, a block of 20 exceeds the 10 left and ends the download.
        if (length > limits.maxBytes - outcome.body.size()) {
          tooLarge = true;
          return false;
        }
        outcome.body.append(data, length);
        std::lock_guard lock(job.mutex);
        return !job.cancelled;
      });
  {
    std::lock_guard lock(job.mutex);
    // Cleared under the lock before the client is destroyed, so teardown cannot call stop on a
    // dead object.
    job.client = nullptr;
    if (job.cancelled) return {"Download cancelled", {}, 0};
  }

  // A callback that returns false also makes Get fail, so the specific causes are tested first and
  // the library's own error text comes last. A 404 thus reports its status and reason, not a
  // cancelled request.
  if (tooLarge) return {SizeLimitError(limits.maxBytes), {}, outcome.responseCode};
  if (timedOut || (!result && Clock::now() >= deadline)) return {TimeLimitError(limits.timeLimitSeconds), {}, 0};
  if (outcome.responseCode != 0 && (outcome.responseCode < 200 || outcome.responseCode > 299)) {
    std::string text = std::to_string(outcome.responseCode);
    if (!reason.empty()) text += " " + reason;
    return {std::move(text), {}, outcome.responseCode};
  }
  if (!result) return {httplib::to_string(result.error()), {}, outcome.responseCode};
  return outcome;
}

Outcome Fetch(const std::string& url, const Limits& limits, Job& job) {
  if (StartsWith(url, "http://")) return FetchHttp(url, limits, job);
  if (StartsWith(url, "file://")) return ReadFile(PercentDecoded(std::string_view(url).substr(7)), limits);
  const auto scheme = url.find("://");
  if (scheme != std::string::npos) return {"Unsupported URL scheme: " + url.substr(0, scheme), {}, 0};
  if (url.empty()) return {"Malformed URL", {}, 0};
  return ReadFile(url, limits);
}

}  // namespace

std::shared_ptr<UrlDownload> UrlDownload::Create(std::string url) {
  auto download = std::make_shared<UrlDownload>(url);
  const auto& settings = Settings().downloads;
  const Limits limits{settings.maxBytes, settings.timeLimitSeconds};
  auto job = std::make_shared<Job>();
  engine::World* world = &engine::World::Current();
  // Held weakly, so a download that its owner drops is not kept alive by the worker; its result is
  // then discarded when the post runs.
  std::weak_ptr<UrlDownload> target = download;
  Workers().Start(download.get(), job, [url = std::move(url), limits, job, world, target] {
    Outcome outcome = Fetch(url, limits, *job);
    std::lock_guard lock(job->mutex);
    job->finished = true;
    // Posted under the job's lock: the world's teardown either sees the post made or stops it.
    if (job->cancelled) return;
    world->Post([target, outcome = std::move(outcome)]() mutable {
      if (auto download = target.lock())
        UrlDownloadAccess::Finish(*download, std::move(outcome.error), std::move(outcome.body), outcome.responseCode);
    });
  });
  return download;
}

void UrlDownload::WaitForPendingDownloads() { Workers().JoinAll(); }
void UrlDownload::WaitForDownload(const UrlDownload& download) { Workers().Join(&download); }

}  // namespace services
