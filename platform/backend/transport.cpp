/*
 * Hands each request straight to the endpoint on the caller's thread, so `done` runs before Send
 * returns.
 */
#include "platform/backend/transport.h"

namespace backend {

void EmbeddedTransport::Send(std::string body, Done done) {
  if (!m_online || !m_endpoint) {
    done({false, {}, "the embedded backend is offline"});
    return;
  }
  done({true, m_endpoint->Handle(body), {}});
}

}  // namespace backend
