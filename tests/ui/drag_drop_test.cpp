/*
 * Drives drag and drop with simulated pointer input, from a hand of two cards laid out by a grid
 * to a board that takes dropped items into a grid of its own. The cards and the board's drop
 * listener write to the shared Heard log, so a test can check the order of events as well as the
 * final parent and position.
 */
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

namespace uitest {
namespace {

using engine::GameObject;
using ui::Camera;

// A screen's own item: it notes its start and the surface it was released over, then lets the
// toolkit do the rest.
class CardItem : public ui::DragDropItem {
 protected:
  // The note is made before the base class acts, so it precedes whatever the toolkit does in
  // response.
  void OnDragDropStart() override {
    Heard().push_back("start " + name());
    DragDropItem::OnDragDropStart();
  }
  // The surface is null when the card is let go over nothing, so its name is read only after a
  // check.
  void OnDragDropRelease(GameObject* surface) override {
    Heard().push_back("release over " + (surface ? surface->name() : std::string("nothing")));
    DragDropItem::OnDragDropRelease(surface);
  }
};

class DragDropTest : public UiTest {
 protected:
  // The cards' centres lie at x = -300 and -180, and the board spans 150 to 450, so the two never
  // overlap. Cards have depth 2 and the board 1.
  DragDropTest() {
    hand_ = &GameObject::Create("hand", &root());
    hand_->transform().localPosition = {-300, 0, 0};
    auto& grid = hand_->AddComponent<ui::Grid>();
    grid.cellWidth = 120;
    for (const char* n : {"cardA", "cardB"}) {
      auto& s = MakeSprite(*hand_, n, 0, 0, 100, 140, 2);
      s.gameObject().AddComponent<CardItem>();
    }
    board_ = &MakeSprite(root(), "board", 300, 0, 300, 300, 1).gameObject();
    auto& slots = GameObject::Create("slots", board_);
    slots.AddComponent<ui::Grid>().cellWidth = 120;
    board_->AddComponent<ui::DragDropContainer>().reparentTarget = &slots;
    Step();  // grids lay out when they start
  }
  GameObject* hand_ = nullptr;
  GameObject* board_ = nullptr;
};

TEST_F(DragDropTest, DropOnAContainerMovesTheItemInto) {
  GameObject* a = GameObject::Find("cardA");
  GameObject* b = GameObject::Find("cardB");
  ui::EventListener::Get(*board_).onDrop = [](GameObject* self, GameObject* dragged) {
    Heard().push_back(self->name() + " got " + dragged->name());
  };
  // One cell width from cardA; once cardA has left, cardB must move to 0.
  EXPECT_EQ(b->transform().localPosition.x, 120);
  Camera::Drag(Camera::ScreenCenterOf(*a), ScreenAt(300, 0));
  EXPECT_EQ(Heard(), (std::vector<std::string>{"start cardA", "release over board", "board got cardA"}));
  EXPECT_EQ(a->parent()->name(), "slots");
  EXPECT_EQ(a->transform().localPosition.x, 0) << "laid out by the container's grid";
  EXPECT_EQ(b->transform().localPosition.x, 0) << "the hand closed the gap";
  EXPECT_TRUE(a->GetComponent<ui::BoxCollider>()->enabled());
}

TEST_F(DragDropTest, DropElsewhereReturnsTheItem) {
  GameObject* b = GameObject::Find("cardB");
  const engine::Vector3 start = b->transform().localPosition;
  // The board reaches only from -150 to 150 in height, so a release at y = 300 finds no surface.
  Camera::Drag(Camera::ScreenCenterOf(*b), ScreenAt(0, 300));
  EXPECT_EQ(Heard(), (std::vector<std::string>{"start cardB", "release over nothing"}));
  EXPECT_EQ(b->parent(), hand_);
  EXPECT_EQ(b->transform().localPosition, start);
  EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
}

TEST_F(DragDropTest, ItemFollowsThePointerAndIsNotHitWhileDragged) {
  GameObject* a = GameObject::Find("cardA");
  const engine::Vector2 from = Camera::ScreenCenterOf(*a);
  Camera::PointerDown(from);
  Camera::PointerMove(from + engine::Vector2{50, 0});
  // Positions are absolute, so the card must end up 100 and 20 pixels from where it was pressed,
  // not the sum of both moves.
  Camera::PointerMove(from + engine::Vector2{100, 20});
  EXPECT_TRUE(Camera::isDragging());
  const engine::Vector2 at = Camera::ScreenCenterOf(*a);
  EXPECT_NEAR(at.x, from.x + 100, 1e-3);
  EXPECT_NEAR(at.y, from.y + 20, 1e-3);
  EXPECT_NE(Camera::hoveredObject(), a);
  Camera::PointerUp(from + engine::Vector2{100, 20});
}

// Makes the same drag that moves cardA into the board when it is interactable; here not even the
// start may be heard.
TEST_F(DragDropTest, ItemThatIsNotInteractableDoesNotMove) {
  GameObject* a = GameObject::Find("cardA");
  a->GetComponent<CardItem>()->interactable = false;
  const engine::Vector3 start = a->transform().localPosition;
  Camera::Drag(Camera::ScreenCenterOf(*a), ScreenAt(300, 0));
  EXPECT_TRUE(Heard().empty());
  EXPECT_EQ(a->parent(), hand_);
  EXPECT_EQ(a->transform().localPosition, start);
}

}  // namespace
}  // namespace uitest
