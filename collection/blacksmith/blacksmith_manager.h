#pragma once
// The blacksmith's manager: it holds the screen's model, view and controller and its booster,
// collect and upgrade-list panels, which the screen's elements reach through it.

#include "collection/blacksmith/blacksmith_controller.h"
#include "collection/blacksmith/blacksmith_model.h"
#include "collection/blacksmith/blacksmith_view.h"
#include "collection/blacksmith/card_booster_view_controller.h"
#include "collection/blacksmith/card_collect_view_controller.h"
#include "collection/blacksmith/card_sell_view_controller.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

class BlacksmithManager : public engine::Component {
 public:
  engine::Handle<BlacksmithModel> _model;
  engine::Handle<BlacksmithView> _view;
  engine::Handle<BlacksmithController> _controller;
  engine::Handle<CardCollectViewController> _cardCollectVC;
  engine::Handle<CardSellViewController> _cardSellVC;
  engine::Handle<CardBoosterViewController> _cardBoosterVC;

  BlacksmithModel* model() const { return _model.Get(); }
  BlacksmithView* view() const { return _view.Get(); }
  BlacksmithController* controller() const { return _controller.Get(); }
  CardCollectViewController* cardCollectVC() const { return _cardCollectVC.Get(); }
  CardSellViewController* cardSellVC() const { return _cardSellVC.Get(); }
  CardBoosterViewController* cardBoosterVC() const { return _cardBoosterVC.Get(); }

  // The scene's manager, or null.
  static BlacksmithManager* Find();
};
