#pragma once
// A network view names an object the same way on every client of a room, so that calls by name
// reach the copies of that object. Views on scene objects take their ids from the order in which
// the scene is built (or from SetSceneViewID, for objects made outside a scene's build); views
// of network-instantiated objects take ids from their creator's range, and the creator owns them.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/value.h"
#include "platform/realtime/types.h"

namespace realtime {

class Client;
class Player;

class NetworkView : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "realtime.NetworkView";

  int viewID() const { return m_viewID; }
  // The owner's actor number; 0 for a scene view.
  int ownerId() const { return m_ownerId; }
  const Player* owner() const;
  bool isSceneView() const { return m_ownerId == 0; }
  bool isInstantiated() const { return m_instantiated; }
  const std::string& prefabName() const { return m_prefab; }
  // Whether this client controls the object: it owns it, or it is the master client and the
  // owner is not in the room (a scene view, or an object kept after its owner left).
  bool isMine() const;

  // Fixes a scene view's id (1 to 99999) before its object first becomes active.
  void SetSceneViewID(int id);

  // Calls the handler named `method` on this object on the clients the delivery names. The
  // arguments must be bool, int (32 bits), float or text; enumerations go as their int value.
  // Returns false, with a logged error and nothing run or sent, when the client is not in a
  // room, the view has no id, no component of this object has such a handler, or an argument
  // does not fit the wire.
  bool RPC(std::string_view method, RpcTarget target, std::span<const engine::Value> args);
  template <class... A>
  bool RPC(std::string_view method, RpcTarget target, A&&... args) {
    const engine::Value values[] = {engine::Value(std::forward<A>(args))..., engine::Value()};
    return RPC(method, target, std::span<const engine::Value>(values, sizeof...(A)));
  }

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class Client;
  int m_viewID = 0;
  int m_ownerId = 0;
  bool m_instantiated = false;
  bool m_registered = false;
  std::string m_prefab;
};

}  // namespace realtime
