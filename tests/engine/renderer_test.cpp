/*
 * Tests how materials take texture settings by name, and how a renderer moves from a shared
 * material to one of its own. The material() call makes that copy on first use.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/renderer.h"
#include "tests/support/world_fixture.h"

namespace enginetest {
namespace {

using engine::GameObject;

TEST(Material, TextureScaleAndOffsetByPropertyNameAndByAnimatedName) {
  engine::Material material;
  material.SetTextureScale("_MainTex", {0.5f, 0.25f});
  // The last part of the name picks one component, so x keeps its 0 while y becomes 0.75. The
  // unknown "w" is refused with false.
  EXPECT_TRUE(material.SetAnimatedFloat("_MainTex.offset.y", 0.75f));
  EXPECT_EQ(material.GetTextureScale("_MainTex"), (engine::Vector2{0.5f, 0.25f}));
  EXPECT_EQ(material.GetTextureOffset("_MainTex"), (engine::Vector2{0, 0.75f}));
  EXPECT_FALSE(material.SetAnimatedFloat("_MainTex.offset.w", 1));
}

class RendererMaterial : public testsupport::WorldTest {};

TEST_F(RendererMaterial, AnUnknownTexturePropertyIsLoggedAndChangesNothing) {
  engine::Material material;
  engine::LogCapture log;
  material.SetTextureOffset("_BumpMap", {1, 1});
  EXPECT_EQ(material.mainTextureOffset, (engine::Vector2{0, 0}));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Material: SetTextureOffset of unknown texture property \"_BumpMap\""));
}

TEST_F(RendererMaterial, ARenderersOwnMaterialIsACopyThatLeavesTheSharedOneAlone) {
  auto shared = std::make_shared<engine::Material>("Stone");
  auto& a = GameObject::Create("A").AddComponent<engine::MeshRenderer>();
  auto& b = GameObject::Create("B").AddComponent<engine::MeshRenderer>();
  a.SetSharedMaterial(shared);
  b.SetSharedMaterial(shared);
  // This first material() call replaces a's shared material with a copy, so the write must not
  // show through b.
  a.material().mainTextureOffset = {0.5f, 0};
  EXPECT_EQ(a.material().name, "Stone (Instance)");
  EXPECT_EQ(&a.material(), a.sharedMaterial().get()) << "made once, then kept";
  EXPECT_EQ(b.sharedMaterial()->mainTextureOffset, (engine::Vector2{0, 0}));

  // Copying a renderer doesn't make another material: both point to the same instance.
  auto& copy = engine::Object::Instantiate(a);
  EXPECT_EQ(copy.sharedMaterial(), a.sharedMaterial());
}

}  // namespace
}  // namespace enginetest
