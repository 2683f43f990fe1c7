#pragma once
// Stand-in for the platform clipboard: one text, set and read back. Each world has its own, so
// two clients in one process never see each other's copy. What is copied may be a secret (the
// settings panel copies the recovery id), so the clipboard keeps it in memory only and never
// logs it.

#include <string>

namespace services {

class Clipboard {
 public:
  // Replaces the text; an empty text clears the clipboard.
  static void SetText(std::string text);
  // The text last set; empty when nothing was.
  static const std::string& Text();
};

}  // namespace services
