#pragma once
// The maker's three outside links, opened by the link buttons. Their values are settings.

#include <string>

namespace com::qor::standards {

class QoR_URLs {
 public:
  static const std::string& MoreGamesURL();
  static const std::string& Facebook();
  static const std::string& Twitter();
};

}  // namespace com::qor::standards
