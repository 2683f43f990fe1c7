#pragma once
// The deck editor's manager: it holds the screen's model, view and controller, which the screen's
// elements reach through it.

#include "platform/engine/handle.h"
#include "platform/engine/object.h"

class DeckScreenModel;
class DeckScreenView;
class DeckScreenController;

class DeckScreenManager : public engine::Component {
 public:
  engine::Handle<DeckScreenModel> _model;
  engine::Handle<DeckScreenView> _view;
  engine::Handle<DeckScreenController> _controller;

  DeckScreenModel* model() const;
  DeckScreenView* view() const;
  DeckScreenController* controller() const;

  // The scene's manager, or null.
  static DeckScreenManager* Find();
};
