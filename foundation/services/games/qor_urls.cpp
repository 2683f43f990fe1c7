/*
 * Returns references into the settings, not copies, so a caller that must keep a link beyond a
 * settings change should copy it.
 */
#include "foundation/services/games/qor_urls.h"

#include "platform/services/settings.h"

namespace com::qor::standards {

const std::string& QoR_URLs::MoreGamesURL() { return services::Settings().links.moreGamesUrl; }
const std::string& QoR_URLs::Facebook() { return services::Settings().links.facebookUrl; }
const std::string& QoR_URLs::Twitter() { return services::Settings().links.twitterUrl; }

}  // namespace com::qor::standards
