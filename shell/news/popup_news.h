#pragma once
// The news popup: the news text of the balance tables in the player's language. The popup service
// makes it from "PopupModals/PopupNews"; the text is chosen once per popup object, when it
// starts, so a popup shown again in the same scene keeps its text. It records the first (English)
// description it was given, which is what the main screen compares to tell a changed text.

#include <string_view>

#include "foundation/popups/modals.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace ui {
class Label;
}

namespace shell {

// The position of a language in the news record's descriptions: "Portuguese-BR" 1, "Espanol-ES"
// 2, "Russian" 3, "German" 4; any other name, or none, 0 (English).
int NewsLanguageIndex(std::string_view languageName);

class PopupNews : public engine::Component, public IClosable {
 public:
  engine::Handle<ui::Label> _labelBody;

  void ClosePopup() override;

  static void DeclareMethods(engine::MethodTable& m) { m.Add("ClosePopup", &PopupNews::ClosePopup); }

  void Start() override;
  void Update() override;
};

}  // namespace shell
