/*
 * Recorder components turn the hooks and named calls they receive into text lines in one journal,
 * which a test reads through Lines() after driving the world. All writing goes through Note, so
 * the journal holds the order across objects.
 */
#pragma once
// Components that write each hook they receive into the world's journal, so tests can assert the
// exact order.

#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace enginetest {

struct Journal {
  std::vector<std::string> lines;
};
inline std::vector<std::string>& Lines() { return engine::WorldStatic<Journal>::Get().lines; }
inline void Note(std::string s) { Lines().push_back(std::move(s)); }

class Recorder : public engine::Component {
 public:
  std::string label = "r";
  int value = 0;
  engine::Handle<engine::GameObject> link;
  // Off by default, so that stepping many frames doesn't bury the other hooks in update lines.
  bool recordUpdates = false;

  void Awake() override { Note(label + ".Awake"); }
  void OnEnable() override { Note(label + ".OnEnable"); }
  void Start() override { Note(label + ".Start"); }
  void Update() override {
    if (recordUpdates) Note(label + ".Update");
  }
  void LateUpdate() override {
    if (recordUpdates) Note(label + ".LateUpdate");
  }
  void OnDisable() override { Note(label + ".OnDisable"); }
  void OnDestroy() override { Note(label + ".OnDestroy"); }

  void Ping() { Note(label + ".Ping"); }
  void Add(int n, float f, bool b, std::string s) {
    // The float is cut towards zero before the sum: 2 and 1.9 with true and "hi" give "r.Add 3 yes
    // hi".
    Note(label + ".Add " + std::to_string(n + static_cast<int>(f)) + (b ? " yes " : " no ") + s);
  }
  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("Ping", &Recorder::Ping);
    m.Add("Add", &Recorder::Add);
  }
};

}  // namespace enginetest
