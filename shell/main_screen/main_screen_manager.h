#pragma once
// The main screen's manager: it holds the screen's model and its view controller, which the
// screen's elements reach through it.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "shell/main_screen/main_screen_model.h"
#include "shell/main_screen/main_screen_view_controller.h"

class MainScreenManager : public engine::Component {
 public:
  engine::Handle<MainScreenModel> model;
  engine::Handle<MainScreenViewController> mainViewController;

  // The scene's manager, or null.
  static MainScreenManager* Find();
};
