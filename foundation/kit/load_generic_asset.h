#pragma once
// The kit's one-resource downloader: LoadAsset starts a download from a URL (or a file path) in a
// timed routine and keeps it, with a flag that tells whether the last download succeeded.
//
//   LoadGenericAsset::LoadAsset("http://example.org/levels/3.json");
//   ... later: if (LoadGenericAsset::AssetLoaded()) Use(LoadGenericAsset::Asset()->text());
//
// `asset` is always the last download asked for, failed or not, so its error text can be read.
// What was loaded before stays reachable as `loaded` until a later download succeeds: a failed,
// oversized or timed-out download never takes away a good one. When a second download is asked
// for before the first ends, each routine reports on the download then in `asset`, and only once
// that one has ended, so a download still under way is never reported as a success.
//
// Not a Singleton: the instance is the live component (one placed in a scene counts) or a new
// scene object "LoadGenericAsset", and goes with its scene.

#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/services/url_download.h"

namespace com::qor::standards {

class LoadGenericAsset : public engine::Component {
 public:
  bool assetLoaded = false;
  std::shared_ptr<services::UrlDownload> asset;
  // The last download that succeeded.
  std::shared_ptr<services::UrlDownload> loaded;

  static LoadGenericAsset& instance();
  static void LoadAsset(const std::string& path);
  static bool AssetLoaded() { return instance().assetLoaded; }
  static std::shared_ptr<services::UrlDownload> Asset() { return instance().asset; }

  void Awake() override;

 private:
  engine::Routine LoadRoutine(std::string path);
};

}  // namespace com::qor::standards
