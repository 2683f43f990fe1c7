#pragma once
// Sends the player back when the real-time connection is lost: to a fresh start of the tutorial
// while it runs, otherwise through the Loading scene to the main screen, except in the screens
// that handle a loss themselves (battle, blacksmith, caravan) and while the store is open.

#include "platform/realtime/network_behaviour.h"

class ConnectionWatcher : public realtime::NetworkBehaviour {
 public:
  void Start() override;
  void OnDisconnectedFromRealtime() override;

  void ChangeScene();
};
