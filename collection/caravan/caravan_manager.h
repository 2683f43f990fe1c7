#pragma once
// The caravan's manager: it holds the screen's model, view and controller, which the screen's
// elements reach through it.

#include "collection/caravan/caravan_controller.h"
#include "collection/caravan/caravan_model.h"
#include "collection/caravan/caravan_view.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

class CaravanManager : public engine::Component {
 public:
  engine::Handle<CaravanModel> model;
  engine::Handle<CaravanView> view;
  engine::Handle<CaravanController> controller;

  CaravanModel* Model() const { return model.Get(); }
  CaravanView* View() const { return view.Get(); }
  CaravanController* Controller() const { return controller.Get(); }

  // The scene's manager, or null.
  static CaravanManager* Find();
};
