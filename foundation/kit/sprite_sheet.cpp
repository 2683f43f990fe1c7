/*
 * Turns the sheet's layout into two stepped curves, one for each axis of the texture offset, and
 * installs them as the Animation's default clip. Build checks its needs first, then sets the
 * material to the first cell, fills the curves row by row and finally swaps the clip in.
 */
#include "foundation/kit/sprite_sheet.h"

#include <memory>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/renderer.h"

namespace com::qor::standards {

namespace {
// Holds its value until the next key: the sheet jumps from cell to cell.
engine::Keyframe Stepped(float time, float value) {
  return {time, value, engine::AnimationCurve::kStepped, 0};
}
}  // namespace

void SpriteSheet::Build() {
  const std::string where = "SpriteSheet on \"" + name() + "\": ";
  auto* renderer = GetComponent<engine::Renderer>();
  auto* animation = GetComponent<engine::Animation>();
  if (!renderer || !renderer->sharedMaterial() || !animation) {
    engine::Log::Error(where + "needs a renderer with a shared material and an Animation");
    return;
  }
  // Writing the test as !(fps > 0) also refuses NaN, which fps <= 0 would let through.
  if (rows < 1 || columns < 1 || !(fps > 0)) {
    engine::Log::Error(where + "a sheet needs at least one row and column and a positive fps");
    return;
  }

  // The scale and offset go to the shared material, so other renderers using it show the change
  // too.
  engine::Material& material = *renderer->sharedMaterial();
  const float cellWidth = 1.f / static_cast<float>(columns), cellHeight = 1.f / static_cast<float>(rows);
  material.SetTextureScale("_MainTex", {cellWidth, cellHeight});
  // Texture v grows upwards, so the top row has the highest offset: with 3 rows it starts at 1 -
  // 1/3 = 2/3.
  material.SetTextureOffset("_MainTex", {0, 1 - cellHeight});

  animation->clip = nullptr;
  auto clip = std::make_shared<engine::AnimationClip>();
  engine::AnimationCurve x, y;
  const float frameTime = 1.f / fps;
  const int total = rows * columns - missingFrames;
  int frame = 0;
  for (int row = 0; row < rows; ++row) {
    // One y key per row is enough, since a stepped key holds until the next. With 3 columns at 12
    // fps, row 1 starts at 3/12 = 0.25 s with offset 1 - 2/3 = 1/3.
    y.AddKey(Stepped(frameTime * static_cast<float>(frame), 1 - cellHeight * static_cast<float>(row + 1)));
    int added = 0;
    for (int column = 0;; ++column) {
      x.AddKey(Stepped(frameTime * static_cast<float>(frame + column), cellWidth * static_cast<float>(column)));
      ++added;
      // The test follows the add, so each row visited gets at least one key. With 3 columns,
      // column 2 gives 4 > 3 and ends the row after three keys.
      if (frame + column + 1 > total || column + 2 > columns) break;
    }
    frame += added;
    if (frame > total) break;
  }
  clip->SetCurve("", engine::AnimatedType::Material, "_MainTex.offset.x", std::move(x));
  clip->SetCurve("", engine::AnimatedType::Material, "_MainTex.offset.y", std::move(y));
  clip->name = "Animation";
  clip->wrapMode = wrapMode;

  // Removing the clip of the same name first lets Build run again after a layout change without
  // leaving the old clip behind.
  if (animation->GetState(clip->name)) animation->RemoveClip(clip->name);
  animation->AddClip(clip, clip->name);
  animation->clip = clip;
  animation->wrapMode = wrapMode;
}

void SpriteSheet::DeclareMethods(engine::MethodTable& methods) { methods.Add("Build", &SpriteSheet::Build); }

}  // namespace com::qor::standards
