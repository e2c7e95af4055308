// Draws a guide path once, on creation, as the line strip on its own object.
#pragma once
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

/// Next to a BezierPath and a LineRenderer: on creation sets the line's points
/// to the path's vertices (world positions, in order). It is not updated later.
/// A missing path or line is reported with the object's name and draws nothing.
class PathRenderer : public Component {
public:
  void Awake() override;
};

}  // namespace wf
