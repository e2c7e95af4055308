#include "flight/PathRenderer.h"

#include "platform/core/Log.h"
#include "platform/path/BezierPath.h"
#include "platform/render/Renderers.h"

namespace wf {

void PathRenderer::Awake() {
  auto* creator = GetComponent<BezierPath>();
  auto* line = GetComponent<LineRenderer>();
  if (!creator || !line) {
    Debug::LogWarning("PathRenderer on '" + name() + "' needs a BezierPath and a LineRenderer on the same object");
    return;
  }
  const PathVertices& path = *creator->path();
  line->useWorldSpace = true;
  // An orbit's ring is drawn whole: the strip joins its last vertex to its first.
  if (path.isClosedLoop()) line->loop = true;
  line->SetPositionCount(path.NumPoints());
  for (int i = 0; i < path.NumPoints(); ++i) line->SetPosition(i, path.GetPoint(i));
}

}  // namespace wf
