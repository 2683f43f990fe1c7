#pragma once
// The room a client is in and its players, as this client knows them.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/realtime/types.h"

namespace realtime {

class Client;

class Player {
 public:
  Player(int actorNumber, std::string nickName, bool isLocal)
      : m_actorNumber(actorNumber), m_nickName(std::move(nickName)), m_isLocal(isLocal) {}

  int actorNumber() const { return m_actorNumber; }
  const std::string& nickName() const { return m_nickName; }
  bool isLocal() const { return m_isLocal; }
  bool isMasterClient() const { return m_isMasterClient; }

  // An object the game attaches to the player's record on this client; never sent.
  engine::Handle<engine::GameObject> tagObject;

 private:
  friend class Client;
  int m_actorNumber;
  std::string m_nickName;
  bool m_isLocal;
  bool m_isMasterClient = false;
};

class Room {
 public:
  const std::string& name() const { return m_name; }
  int playerCount() const { return static_cast<int>(m_players.size()); }
  int maxPlayers() const { return m_maxPlayers; }
  bool isOpen() const { return m_isOpen; }
  bool isVisible() const { return m_isVisible; }
  // Both change here at once and on the other clients when the relay passes the change on.
  void SetOpen(bool open);
  void SetVisible(bool visible);
  // The open flag as the relay last told it (at the join, then with each change it passed on).
  // The relay tells the room's players of every join before a later close, on one ordered link,
  // so once a close this client asked for reads here, every player let in before it is known.
  bool isOpenAtRelay() const { return m_isOpenAtRelay; }
  bool cleanupCacheOnLeave() const { return m_cleanupCacheOnLeave; }
  const Properties& customProperties() const { return m_properties; }
  const std::vector<std::string>& propertiesListedInLobby() const { return m_listed; }
  const TypedLobby& lobby() const { return m_lobby; }
  int masterClientId() const { return m_master; }

  // In order of arrival.
  const std::vector<std::unique_ptr<Player>>& players() const { return m_players; }
  Player* GetPlayer(int actorNumber) const;

 private:
  friend class Client;
  Client* m_client = nullptr;
  std::string m_name;
  int m_maxPlayers = 0;
  bool m_isOpen = true;
  bool m_isOpenAtRelay = true;
  bool m_isVisible = true;
  bool m_cleanupCacheOnLeave = true;
  Properties m_properties;
  std::vector<std::string> m_listed;
  TypedLobby m_lobby;
  int m_master = 0;
  std::vector<std::unique_ptr<Player>> m_players;
};

class NetworkView;

// What a handler of a call, or of an instantiation, may ask about the message it is handling.
struct MessageInfo {
  int sender = 0;  // the actor number the relay stamped; the local one for the sender's own run
  int viewId = 0;
  const Player* senderPlayer() const;  // null once the sender has left
  bool fromLocal() const;
};

}  // namespace realtime
