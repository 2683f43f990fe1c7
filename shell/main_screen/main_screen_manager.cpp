/*
 * Searches the scene by type on each call and caches nothing.
 */
#include "shell/main_screen/main_screen_manager.h"

#include "platform/engine/world.h"

MainScreenManager* MainScreenManager::Find() { return engine::Object::FindObjectOfType<MainScreenManager>(); }
