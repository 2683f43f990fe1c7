#pragma once
// The tavern's manager: it holds the screen's model, view and controller, which the screen's
// elements reach through it.

#include "collection/tavern/tavern_controller.h"
#include "collection/tavern/tavern_model.h"
#include "collection/tavern/tavern_view.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

class TavernManager : public engine::Component {
 public:
  engine::Handle<TavernModel> _model;
  engine::Handle<TavernView> _view;
  engine::Handle<TavernController> _controller;

  TavernModel* model() const { return _model.Get(); }
  TavernView* view() const { return _view.Get(); }
  TavernController* controller() const { return _controller.Get(); }

  // The scene's manager, or null.
  static TavernManager* Find();
};
