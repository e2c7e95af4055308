// Draws the vortex on its own object: a faint disc out to the vortex's radius
// (where its force ends), a bright core, and spiral arms that trail the flow
// and turn with game time in the vortex's direction, so both the reach and the
// sense of the swirl read at a glance and stay true to the force.
#pragma once
#include <vector>

#include "platform/render/Renderers.h"

namespace wf {

class Vortex;

class VortexRenderer : public Renderer {
public:
  /// Number of spiral arms.
  int arms = 3;
  /// How far each arm winds from the core to the rim, degrees.
  float sweep = 200;
  /// Turning speed of the arms, degrees per second of game time.
  float spin = 50;
  /// Width of an arm at the rim, world units (it narrows towards the core).
  float width = 0.22f;
  /// Colour of an arm at the core; it fades out towards the rim.
  Color armColor{0.56f, 0.91f, 1.0f, 0.8f};
  /// The disc out to the radius, and its edge drawn a little stronger.
  Color rimColor{0.35f, 0.78f, 1.0f, 0.16f};
  /// The glow at the centre.
  Color coreColor{0.84f, 0.96f, 1.0f, 0.55f};

  template <class F> static void Fields(F& f) {
    Renderer::Fields(f);
    f.Add("arms", &VortexRenderer::arms).Range(0, 64);
    f.Add("sweep", &VortexRenderer::sweep);
    f.Add("spin", &VortexRenderer::spin);
    f.Add("width", &VortexRenderer::width);
    f.Add("armColor", &VortexRenderer::armColor);
    f.Add("rimColor", &VortexRenderer::rimColor);
    f.Add("coreColor", &VortexRenderer::coreColor);
  }

  void Start() override;
  void Update() override;
  void Draw(DrawList& list, Vector2 offset) const override;
  void Bounds(Vector2& min, Vector2& max) const override;

private:
  Ref<Vortex> vortex_;
  double turn_ = 0;  // degrees the arms have turned, counter-clockwise
  // Reused every frame for the arms' strips.
  mutable std::vector<Vector2> pts_;
  mutable std::vector<float> halfWidths_;
  mutable std::vector<Color> colours_;
};

}  // namespace wf
