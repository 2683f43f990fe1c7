#pragma once
// The immediate-mode interface: drawn by code once a frame, in a pass that calls OnGUI on every
// active GUIBehaviour (oldest first). What the pass draws goes through the interface matrix
// current at the call, so a helper that sets the matrix scales everything drawn after it. The
// matrix is the identity at the start of every pass. Interface coordinates are screen pixels
// with the origin at the top left and y growing downward.
//
//   void OnGUI() override {
//     GUISizer::BeginGUI();
//     engine::GUI::Box({0, 0, 1920, 80}, "Title");
//     GUISizer::EndGUI();
//   }
//
// The window draws the pass's commands above the toolkit's widgets. It draws axis-aligned
// rectangles only: a rotated rectangle is drawn as the box around its corners.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/matrix4x4.h"
#include "platform/engine/object.h"

namespace engine {

// A picture the pass can draw: an image of the renderer's image table, by name, with its own size
// in pixels. Pictures are registered per world under a resource path by the scenes that use them.
struct Texture {
  std::string image;
  int width = 0;
  int height = 0;

  static void Register(std::string path, Texture texture);
  // The picture at the path, or null with the logged error of an unknown resource.
  static const Texture* Load(std::string_view path);
};

class GUIBehaviour : public Component {
 public:
  virtual void OnGUI() {}
};

class GUI {
 public:
  struct Command {
    enum class Kind { Box, Label, Texture };
    Kind kind = Kind::Box;
    // On the screen, after the matrix: top-left origin, y downward.
    Rect rect;
    std::string text;
    // The image's name, for a texture.
    std::string image;
    Color color = Color::White();
    // The text's size before the matrix, and the matrix's vertical scale, which sizes it.
    int fontSize = 16;
    float textScale = 1;
  };

  // The interface matrix of this world. Outside a pass it keeps what was set last.
  static const Matrix4x4& matrix();
  static void SetMatrix(const Matrix4x4& matrix);
  // The tint of what is drawn next; white at the start of every pass.
  static Color color();
  static void SetColor(Color color);
  // The size of the text drawn next, in interface pixels before the matrix; 16 at the start of
  // each behaviour's OnGUI.
  static int fontSize();
  static void SetFontSize(int size);

  // A filled box with an optional centred caption, and a caption alone.
  static void Box(Rect position, std::string text = {});
  static void Label(Rect position, std::string text);
  // The picture stretched over the rectangle, tinted by the colour.
  static void DrawTexture(Rect position, const Texture& texture);

  // Runs one pass and answers what it drew, in drawing order.
  static std::vector<Command> RunPass();
  // Whether a pass is under way (drawing outside one is logged and ignored).
  static bool inPass();
};

}  // namespace engine
