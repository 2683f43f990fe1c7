#pragma once
// A scripted player for trying the game end to end: at seeded moments it taps the arena's fight
// button, drags cards from the hand onto heroes and drags its heroes between slots, through the
// engine's pointer input as a player would; after the results it closes the panel, and the arena
// is ready for the next battle. From the main screen it walks to the arena: past the title with a
// tap, through the login panel as a guest with a name of its own, past any popup with the back key
// and to the arena's building.

#include <cstdint>
#include <deque>
#include <random>
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

class AutoPlayer : public engine::Component {
 public:
  std::uint32_t seed = 1;
  // Pauses between two moves, in game seconds.
  float minPause = 0.4f;
  float maxPause = 2.5f;
  // Battles to play; once the last one's results are closed and the arena is ready again it asks
  // the application to quit. 0: no end.
  int battles = 0;
  int battlesPlayed = 0;

  void Start() override;
  void Update() override;

 private:
  // One frame's pointer step.
  struct Step {
    enum Kind { Down, Move, Up } kind;
    engine::Vector2 at;
  };
  void Tap(engine::GameObject& target);
  void Drag(engine::Vector2 from, engine::Vector2 to);
  void Move();
  // A step on the way past the main screen's title and its popups; false once the hub is free.
  bool TitleMove();
  bool InArenaMove();
  bool InBattleMove();
  float Pause();
  int Roll(int count);

  std::mt19937 m_random;
  std::deque<Step> m_steps;
  float m_wait = 1.f;
  bool m_sawResults = false;
  bool m_quit = false;
};

namespace match {
// Keeps an AutoPlayer with the seed in the persistent scene, so it follows the player through
// every scene change. `battles` as in AutoPlayer.
void InstallAutoPlayer(std::uint32_t seed, int battles = 0);
}  // namespace match
