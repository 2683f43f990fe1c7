/*
 * Turns drawing calls made inside OnGUI into a flat list of screen-space commands. RunPass opens
 * the pass, resets the drawing state before each behaviour and calls it. Box, Label and
 * DrawTexture go through Record, which applies the current matrix, colour and font size and
 * appends one command; RunPass then hands the list to its caller.
 */
#include "platform/engine/gui.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace engine {

namespace {

struct GUIState {
  Matrix4x4 matrix = Matrix4x4::Identity();
  Color color = Color::White();
  int fontSize = 16;
  bool inPass = false;
  std::vector<GUI::Command> commands;
};

GUIState& State() { return WorldStatic<GUIState>::Get(); }

using TextureTable = std::map<std::string, Texture, std::less<>>;
TextureTable& Textures() { return WorldStatic<TextureTable>::Get(); }

void Record(GUI::Command::Kind kind, Rect position, std::string text, std::string image = {}) {
  GUIState& state = State();
  if (!state.inPass) {
    Log::Error("GUI: drawing is only possible inside OnGUI");
    return;
  }
  // All four corners are needed because the matrix may rotate or mirror. With x scaled by -1, a
  // rectangle at x 10 and 100 wide has corners at -10 and -110, so it is stored as x -110 with
  // width 100.
  const Vector3 corners[4] = {
      state.matrix.MultiplyPoint({position.x, position.y, 0}),
      state.matrix.MultiplyPoint({position.x + position.width, position.y, 0}),
      state.matrix.MultiplyPoint({position.x, position.y + position.height, 0}),
      state.matrix.MultiplyPoint({position.x + position.width, position.y + position.height, 0})};
  float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (const Vector3& c : corners) {
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  GUI::Command command;
  command.kind = kind;
  command.rect = {x0, y0, x1 - x0, y1 - y0};
  command.text = std::move(text);
  command.image = std::move(image);
  // Colour and font size are copied here, so a later SetColor or SetFontSize leaves recorded
  // commands as they are.
  command.color = state.color;
  command.fontSize = state.fontSize;
  command.textScale = state.matrix.lossyScale2D().y;
  state.commands.push_back(std::move(command));
}

}  // namespace

// The reference is to the live state: a caller that wants to restore the matrix later must copy it
// before calling SetMatrix.
const Matrix4x4& GUI::matrix() { return State().matrix; }
void GUI::SetMatrix(const Matrix4x4& matrix) { State().matrix = matrix; }
Color GUI::color() { return State().color; }
void GUI::SetColor(Color color) { State().color = color; }
int GUI::fontSize() { return State().fontSize; }
void GUI::SetFontSize(int size) { State().fontSize = size > 0 ? size : 1; }
bool GUI::inPass() { return State().inPass; }

void GUI::Box(Rect position, std::string text) { Record(Command::Kind::Box, position, std::move(text)); }
void GUI::Label(Rect position, std::string text) { Record(Command::Kind::Label, position, std::move(text)); }

void GUI::DrawTexture(Rect position, const Texture& texture) {
  // The command takes the image's name alone; the texture's own width and height play no part, as
  // the rectangle sets the size.
  Record(Command::Kind::Texture, position, {}, texture.image);
}

// Registering a path again overwrites the entry in place, so a pointer got earlier from Load then
// shows the new picture.
void Texture::Register(std::string path, Texture texture) { Textures()[std::move(path)] = std::move(texture); }

const Texture* Texture::Load(std::string_view path) {
  auto& table = Textures();
  auto it = table.find(path);
  if (it == table.end()) {
    Log::Error("Resource not found: " + std::string(path));
    return nullptr;
  }
  return &it->second;
}

std::vector<GUI::Command> GUI::RunPass() {
  GUIState& state = State();
  state.commands.clear();
  state.inPass = true;
  for (GUIBehaviour* behaviour : Object::FindObjectsOfType<GUIBehaviour>()) {
    // Checked at each one's turn, because an earlier OnGUI may have disabled or destroyed a
    // behaviour already in the list.
    if (!behaviour->isActiveAndEnabled() || behaviour->IsDestroyed()) continue;
    // Each behaviour starts from the identity: one that leaves its matrix set cannot shift what
    // the next one draws.
    state.matrix = Matrix4x4::Identity();
    state.color = Color::White();
    state.fontSize = 16;
    // A hook that throws is the engine's to report; the rest of the pass still draws.
    try {
      behaviour->OnGUI();
    } catch (const std::exception& e) {
      // Commands recorded before the throw stay in the list.
      Log::Exception(std::string("OnGUI: ") + e.what());
    }
  }
  state.inPass = false;
  return std::move(state.commands);
}

}  // namespace engine
