#include "match/autoplay/auto_player.h"

#include <algorithm>
#include <vector>

#include "battle/fsm/match_fsm.h"
#include "battle/grid/slot.h"
#include "battle/grid/target_manager.h"
#include "battle/hand/deck_manager.h"
#include "battle/heroes/hero_model.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "match/matchmaking/simple_match_maker.h"
#include "match/results/victory_showdown.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/pointer.h"
#include "startup/scene_loader.h"

namespace {

bool Usable(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

// The first active, enabled button at or under `object`.
ui::Button* FirstButtonUnder(engine::GameObject& object) {
  if (!object.activeInHierarchy()) return nullptr;
  if (auto* button = object.GetComponent<ui::Button>(); button && button->enabled() && button->isEnabled())
    return button;
  for (auto* child : object.children())
    if (auto* found = FirstButtonUnder(*child)) return found;
  return nullptr;
}

}  // namespace

void AutoPlayer::Start() { m_random.seed(seed); }

float AutoPlayer::Pause() { return std::uniform_real_distribution<float>(minPause, maxPause)(m_random); }

int AutoPlayer::Roll(int count) { return count <= 1 ? 0 : std::uniform_int_distribution<int>(0, count - 1)(m_random); }

void AutoPlayer::Tap(engine::GameObject& target) {
  const engine::Vector2 at = ui::Camera::ScreenCenterOf(target);
  m_steps.push_back({Step::Move, at});
  m_steps.push_back({Step::Down, at});
  m_steps.push_back({Step::Up, at});
}

void AutoPlayer::Drag(engine::Vector2 from, engine::Vector2 to) {
  m_steps.push_back({Step::Move, from});
  m_steps.push_back({Step::Down, from});
  constexpr int kMoves = 6;
  for (int i = 1; i <= kMoves; ++i) {
    const float t = static_cast<float>(i) / kMoves;
    m_steps.push_back({Step::Move, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}});
  }
  m_steps.push_back({Step::Up, to});
}

void AutoPlayer::Update() {
  // A gesture under way goes on, one pointer step a frame, as a hand would move.
  if (!m_steps.empty()) {
    const Step step = m_steps.front();
    m_steps.pop_front();
    switch (step.kind) {
      case Step::Down: engine::InputFeed::MouseDown(0, step.at); break;
      case Step::Move: engine::InputFeed::MouseMove(step.at); break;
      case Step::Up: engine::InputFeed::MouseUp(0, step.at); break;
    }
    return;
  }
  m_wait -= engine::Time::deltaTime();
  if (m_wait > 0) return;
  // The way past the main screen's title takes no pause from the seeded draws: however many steps
  // it took, a seed plays the same battles.
  if (engine::SceneManager::GetActiveScene().name() == SceneLoader::sceneMainScreen && TitleMove()) {
    m_wait = minPause;
    return;
  }
  m_wait = Pause();
  Move();
}

void AutoPlayer::Move() {
  const std::string& scene = engine::SceneManager::GetActiveScene().name();
  if (scene == SceneLoader::sceneMainScreen) {
    // A new player is first told that the tutorial is over; its dialog stands over the hub.
    if (Modals* modals = Modals::Instance())
      if (engine::GameObject* farewell = modals->_tutorialPopup.Get(); Usable(farewell))
        if (auto* confirm = FirstButtonUnder(*farewell)) {
          Tap(confirm->gameObject());
          return;
        }
    if (auto* arena = engine::GameObject::Find(std::string(SceneLoader::sceneGameplay) + "Button"); Usable(arena))
      Tap(*arena);
    return;
  }
  if (scene != SceneLoader::sceneGameplay) return;
  if (InBattleMove()) return;
  InArenaMove();
}

bool AutoPlayer::TitleMove() {
  // The news and whatever else opens over the hub: a player goes back from it.
  if (Modals* modals = Modals::Instance(); modals && modals->isPopupOpen) {
    engine::InputFeed::TapKey(engine::KeyCode::Escape);
    return true;
  }
  if (auto* nameBox = engine::GameObject::Find("ChooseNameBox"); Usable(nameBox)) {
    auto* field = engine::GameObject::Find("NameInput");
    auto* input = field ? field->GetComponent<ui::InputField>() : nullptr;
    if (!input) return true;
    if (!input->isSelected()) {
      Tap(*field);
    } else if (input->value().empty()) {
      engine::InputFeed::Type("Auto" + std::to_string(seed));
    } else if (auto* confirm = engine::GameObject::Find("ConfirmNameButton"); Usable(confirm)) {
      Tap(*confirm);
    }
    return true;
  }
  if (auto* guest = engine::GameObject::Find("GuestButton"); Usable(guest)) {
    Tap(*guest);
    return true;
  }
  // The title takes its tap once the game is connected; a tap before that does nothing. It stays
  // up while the hub slides in.
  if (auto* title = engine::GameObject::Find("BlockPanel"); Usable(title)) {
    Tap(*title);
    return true;
  }
  return false;
}

bool AutoPlayer::InArenaMove() {
  // The results first: close the panel once it is there.
  if (auto* panel = VictoryShowdown::Find()) {
    for (auto* result : {panel->victory.Get(), panel->defeat.Get(), panel->draw.Get()}) {
      if (!Usable(result)) continue;
      if (!m_sawResults) {
        m_sawResults = true;
        ++battlesPlayed;
        engine::Log::Info("AutoPlayer: battle " + std::to_string(battlesPlayed) + " ended: " + result->name());
        return true;  // a moment to look at the panel
      }
      if (auto* close = FirstButtonUnder(*result)) Tap(close->gameObject());
      return true;
    }
  }
  m_sawResults = false;
  auto* arena = SimpleMatchMaker::Find();
  if (!arena || arena->IsJoiningRoom()) return false;
  auto* fight = arena->fightButton.Get();
  if (!fight || !Usable(&fight->gameObject()) || !fight->isEnabled()) return false;
  // The last battle ends back in the arena, ready for the next one, as a player would leave it.
  if (battles > 0 && battlesPlayed >= battles) {
    if (!m_quit) {
      m_quit = true;
      engine::Log::Info("AutoPlayer: played " + std::to_string(battlesPlayed) + " battles");
      engine::Application::Quit();
    }
    return true;
  }
  engine::Log::Info("AutoPlayer: taps fight");
  Tap(fight->gameObject());
  return true;
}

bool AutoPlayer::InBattleMove() {
  auto* fsm = MatchFSM::Find();
  if (!fsm) return false;
  const FSMState state = fsm->state();
  if (state != FSMState::StartMatch && state != FSMState::Fast && state != FSMState::Duel) return false;

  std::vector<Slot*> allies, everyone;
  for (Slot* slot : TargetManager::GetAllies()) {
    if (!slot) continue;
    everyone.push_back(slot);
    if (auto* hero = slot->heroModel(); hero && !hero->isDead()) allies.push_back(slot);
  }
  for (Slot* slot : TargetManager::GetEnemies())
    if (slot) everyone.push_back(slot);

  std::vector<engine::GameObject*> hand;
  if (auto* deck = DeckManager::Find())
    for (auto& card : deck->handCards)
      if (Usable(card.Get())) hand.push_back(card.Get());

  // Mostly cards, now and then a swap of two of its own heroes.
  if (!hand.empty() && !everyone.empty() && Roll(4) != 0) {
    auto* card = hand[Roll(static_cast<int>(hand.size()))];
    auto* target = everyone[Roll(static_cast<int>(everyone.size()))];
    engine::Log::Info("AutoPlayer: plays " + card->name() + " on " + target->gameObject().name());
    Drag(ui::Camera::ScreenCenterOf(*card), ui::Camera::ScreenCenterOf(target->gameObject()));
    return true;
  }
  if (allies.size() >= 2) {
    auto* from = allies[Roll(static_cast<int>(allies.size()))];
    auto* to = allies[Roll(static_cast<int>(allies.size()))];
    if (from != to) {
      engine::Log::Info("AutoPlayer: swaps " + from->gameObject().name() + " with " + to->gameObject().name());
      Drag(ui::Camera::ScreenCenterOf(from->gameObject()), ui::Camera::ScreenCenterOf(to->gameObject()));
    }
  }
  return true;
}

namespace match {

void InstallAutoPlayer(std::uint32_t seed, int battles) {
  auto& object = engine::GameObject::Create("AutoPlayer");
  auto& player = object.AddComponent<AutoPlayer>();
  player.seed = seed;
  player.battles = battles;
  engine::Object::DontDestroyOnLoad(object);
  engine::Log::Info("AutoPlayer: seed " + std::to_string(seed));
}

}  // namespace match
