/*
 * Hands out the deck editor's model, view and controller from handles resolved at each call, so
 * callers check for null: a part may be unset or gone.
 */
#include "collection/deck/deck_screen_manager.h"

#include "collection/deck/deck_screen_controller.h"
#include "collection/deck/deck_screen_model.h"
#include "collection/deck/deck_screen_view.h"
#include "platform/engine/world.h"

DeckScreenManager* DeckScreenManager::Find() { return engine::Object::FindObjectOfType<DeckScreenManager>(); }

DeckScreenModel* DeckScreenManager::model() const { return _model.Get(); }
DeckScreenView* DeckScreenManager::view() const { return _view.Get(); }
DeckScreenController* DeckScreenManager::controller() const { return _controller.Get(); }
