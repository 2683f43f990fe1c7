/*
 * Holds the copied text in one object per world; Text returns a reference to it, so a later
 * SetText shows through.
 */
#include "platform/services/clipboard.h"

#include "platform/engine/world.h"

namespace services {

namespace {
struct ClipboardText {
  std::string text;
};
ClipboardText& Current() { return engine::WorldStatic<ClipboardText>::Get(); }
}  // namespace

void Clipboard::SetText(std::string text) { Current().text = std::move(text); }

const std::string& Clipboard::Text() { return Current().text; }

}  // namespace services
