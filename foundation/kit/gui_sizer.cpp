/*
 * Each begin saves the current interface matrix on a stack before changing it, and EndGUI pops the
 * latest one back. A begin left without its end would leave its scale in force and its entry on
 * the stack.
 */
#include "foundation/kit/gui_sizer.h"

#include "platform/engine/display.h"
#include "platform/engine/gui.h"
#include "platform/engine/world.h"

namespace com::qor::standards {

namespace {

struct SizerStack {
  std::vector<engine::Matrix4x4> matrices;
};

void Begin(bool withOffset) {
  GUISizer::stack().push_back(engine::GUI::matrix());
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  float scale = 0;
  engine::Vector3 offset;
  // The tighter side sets the scale: 1920 x 1200 gives scale 1 and 60 above, 2400 x 1080 gives
  // scale 1 and 240 at the left.
  if (width / height < GUISizer::REFERENCE_WIDTH / GUISizer::REFERENCE_HEIGHT) {
    scale = width / GUISizer::REFERENCE_WIDTH;
    offset.y = (height - scale * GUISizer::REFERENCE_HEIGHT) * 0.5f;
  } else {
    scale = height / GUISizer::REFERENCE_HEIGHT;
    offset.x = (width - scale * GUISizer::REFERENCE_WIDTH) * 0.5f;
  }
  if (!withOffset) offset = engine::Vector3::Zero();
  // Multiplying onto the current matrix makes a nested begin compound with the outer one.
  engine::GUI::SetMatrix(engine::GUI::matrix() *
                         engine::Matrix4x4::TRS(offset, engine::Vector3::Zero(), {scale, scale, scale}));
}

}  // namespace

std::vector<engine::Matrix4x4>& GUISizer::stack() { return engine::WorldStatic<SizerStack>::Get().matrices; }

void GUISizer::BeginGUI() { Begin(true); }
void GUISizer::BeginGUI_WithoutOffset() { Begin(false); }

void GUISizer::EndGUI() {
  auto& saved = stack();
  if (saved.empty()) return;
  engine::GUI::SetMatrix(saved.back());
  saved.pop_back();
}

}  // namespace com::qor::standards
