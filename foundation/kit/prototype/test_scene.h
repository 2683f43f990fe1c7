#pragma once
// The prototype scene's own component: it starts analytics when it first runs, and offers two
// methods a scene button may bind, which do nothing.

#include "platform/engine/object.h"

namespace com::qor::standards {

class TestScene : public engine::Component {
 public:
  static void DeclareMethods(engine::MethodTable& m) {
    m.Add("TestButton1", &TestScene::TestButton1);
    m.Add("TestButton2", &TestScene::TestButton2);
  }

  void Start() override;
  void TestButton1() {}
  void TestButton2() {}
};

}  // namespace com::qor::standards
