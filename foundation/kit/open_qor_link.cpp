/*
 * Picks the address once in Start; a click raises the event before URL is read, so a listener can
 * still change or clear it.
 */
#include "foundation/kit/open_qor_link.h"

#include "foundation/services/games/qor_urls.h"
#include "platform/engine/world.h"

namespace com::qor::standards {

void OpenQoRLink::Start() {
  switch (linkType) {
    case LinkType::MoreGames: URL = QoR_URLs::MoreGamesURL(); break;
    case LinkType::Facebook: URL = QoR_URLs::Facebook(); break;
    case LinkType::Twitter: URL = QoR_URLs::Twitter(); break;
  }
}

void OpenQoRLink::OpenLink() {
  if (!LinkClicked.Empty()) LinkClicked.Raise();
  if (!URL.empty()) engine::Application::OpenURL(URL);
}

}  // namespace com::qor::standards
