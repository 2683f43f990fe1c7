#include "shell/news/popup_news.h"

#include <string>

#include "data/local_game_data.h"
#include "foundation/local_save/local_save_data.h"
#include "foundation/text/localization_manager.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/ui/label.h"

namespace shell {

using Game::Backend::LocalGameData;

int NewsLanguageIndex(std::string_view languageName) {
  if (languageName == "Portuguese-BR") return 1;
  if (languageName == "Espanol-ES") return 2;
  if (languageName == "Russian") return 3;
  if (languageName == "German") return 4;
  return 0;
}

void PopupNews::Start() {
  const auto news = LocalGameData::MetaData().GameNewsMetadata();
  ui::Label* body = _labelBody.Get();
  if (news.Descriptions.empty()) {
    // Nothing is recorded: an empty record is no text the player has seen, and recording one
    // would hide the next real news on the same day.
    if (body) body->SetText(LocalizationManager::GetKeys(LangKeys::NoNews));
    return;
  }
  LocalSaveData::LocalData().SetNewsDescription(news.Descriptions.front());
  const int index = NewsLanguageIndex(LocalSaveData::LocalData().ChosenLanguage());
  std::string text;
  if (static_cast<std::size_t>(index) < news.Descriptions.size()) {
    text = news.Descriptions[static_cast<std::size_t>(index)];
  } else {
    // A record short of languages still tells its news, in the first language.
    engine::Log::Warning("News: the record has no description for language " + std::to_string(index) +
                         "; the first is shown");
    text = news.Descriptions.front();
  }
  if (body) body->SetText(std::move(text));
}

void PopupNews::Update() {
  // In the tutorial the popup is part of a scripted step: only its own button closes it.
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && !LocalGameData::GeneralData().FirstPlay()) ClosePopup();
}

void PopupNews::ClosePopup() { Modals::ClosePopup(&gameObject()); }

}  // namespace shell
