#pragma once
// A link button: when it first runs it takes the maker's link of its kind (more games, the
// social network's page, the short-message network's page); a click tells `LinkClicked` and
// then opens the link, unless it is empty.

#include <string>

#include "platform/engine/object.h"
#include "platform/engine/type_info.h"
#include "platform/ui/event_delegate.h"

namespace com::qor::standards {

class OpenQoRLink : public engine::Component {
 public:
  enum class LinkType { MoreGames = 0, Facebook = 1, Twitter = 2 };

  LinkType linkType = LinkType::MoreGames;
  // Kept as set on the object when `linkType` names no link.
  std::string URL;
  ui::LocalEvent<> LinkClicked;

  void OpenLink();

  void Start() override;

  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("OnClick", &OpenQoRLink::OpenLink);
    m.Add("OpenLink", &OpenQoRLink::OpenLink);
  }
};

}  // namespace com::qor::standards
