/*
 * Resolves the tutorial manager on demand, searching again after a failed lookup.
 */
#include "tutorial/tutorial_element.h"

#include "tutorial/tutorial_manager.h"

TutorialManager* TutorialElement::manager() {
  if (!m_manager) m_manager = engine::Object::FindObjectOfType<TutorialManager>();
  return static_cast<TutorialManager*>(m_manager.Get());
}
