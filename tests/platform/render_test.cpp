// World drawing: rich-text markup, trails, particles, renderer bounds and the
// pixels of a drawn frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "TestComponents.h"
#include "platform/host/Draw.h"
#include "platform/host/DrawRecord.h"
#include "platform/render/Camera.h"
#include "platform/render/Particles.h"
#include "platform/render/TextLabel.h"
#include "platform/render/Trail.h"

namespace wf::test {
namespace {

::testing::AssertionResult Near(Color a, Color b, float tol = 0.02f) {
  // Compares channel by channel, alpha included, with the tolerance itself still counted as near.
  // The default of 0.02 is about five levels of an 8-bit channel.
  if (std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
      std::fabs(a.a - b.a) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r
                                       << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

TEST(RichText, MarkupBecomesColouredRunsAndBrokenMarkupStaysVisible) {
  const Color base{0.5f, 0.5f, 0.5f, 1};
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1}, orange{1, 165 / 255.0f, 0, 1};
  // The runs are the complete expected result. A closing tag returns to the colour around it, so
  // blue inside red gives red, blue, red. Neighbouring runs of one colour are joined, as in "ab".
  // A closing tag belongs to the nearest open one: with two opened and one closed, the inner pair
  // colours its text and the outer tag stays visible as plain text.
  struct Case {
    const char* markup;
    std::vector<TextRun> runs;
  } cases[] = {
      {"", {}},
      {"Intro 1", {{"Intro 1", base}}},
      {"<color=yellow>Price: 2</color>", {{"Price: 2", yellow}}},
      {"a<color=#FF0000>b</color>c", {{"a", base}, {"b", red}, {"c", base}}},
      {"<color=#00FF0080>x</color>", {{"x", {0, 1, 0, 128 / 255.0f}}}},
      {"<color=red>a<color=blue>b</color>c</color>", {{"a", red}, {"b", blue}, {"c", red}}},
      {"<COLOR=Orange>o</Color>", {{"o", orange}}},
      {"<color=red>a</color><color=#ff0000>b</color>", {{"ab", red}}},
      // Malformed: shown as typed, in the colour around it.
      {"<color=nocolour>x</color>", {{"<color=nocolour>x</color>", base}}},
      {"<color=#12345>x</color>", {{"<color=#12345>x</color>", base}}},
      {"<color=red>never closed", {{"<color=red>never closed", base}}},
      {"a</color>b", {{"a</color>b", base}}},
      {"<color=red>a<color=blue>b</color>", {{"<color=red>a", base}, {"b", blue}}},
      {"<color=blue>1 < 2 </color>x", {{"1 < 2 ", blue}, {"x", base}}},
  };
  for (auto& c : cases) {
    auto runs = ParseRichText(c.markup, base);
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.markup;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text) << c.markup;
      // One 8-bit level is about 0.004, so this tolerance catches a hex digit or named colour that
      // is off by a single level.
      EXPECT_TRUE(Near(runs[i].color, c.runs[i].color, 1e-3f)) << c.markup << " run " << i;
    }
  }
}

TEST(RichText, MeasuringIgnoresTagsAndCountsLines) {
  Vector2 plain = MeasureText("Price: 2", 1);
  Vector2 tagged = MeasureText("<color=yellow>Price: 2</color>", 1);
  EXPECT_GT(plain.x, 2.0f);
  EXPECT_FLOAT_EQ(tagged.x, plain.x);
  // Three lines at size 0.5 give 1.5: a line is as high as the text size, and the height does not
  // depend on the letters.
  EXPECT_FLOAT_EQ(MeasureText("a\nb\nc", 0.5f).y, 1.5f);
  EXPECT_NEAR(MeasureText("Price: 2", 3).x, 3 * plain.x, 1e-3f);
}

struct RenderWorld : ::testing::Test {
  void SetUp() override { RegisterTestTypes(); }
  HeadlessHost host{TestContent()};
  GameObject* Make(const char* name, Vector2 at) {
    GameObject* go = host.runtime().CreateObject(name);
    go->transform().SetPosition(at);
    return go;
  }
};

TEST_F(RenderWorld, ATrailDropsPointsOlderThanItsLifetime) {
  GameObject* go = Make("Comet", {0, 0});
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.1f;
  // Each move of 0.2 is beyond the minimum vertex distance of 0.1, so spacing never holds a point
  // back and only age limits how many remain.
  for (int i = 1; i <= 90; ++i) {
    go->transform().SetPosition({0.2f * static_cast<float>(i), 0});
    host.Step();
  }
  double now = host.runtime().time();
  ASSERT_GT(trail->positionCount(), 20);
  EXPECT_LE(now - trail->GetTime(0), 0.5 + 1e-9) << "the oldest point has outlived the trail's time";
  EXPECT_GT(now - trail->GetTime(0), 0.45) << "points younger than the lifetime are kept";
  // Index 0 is the oldest point. Strictly rising times also show that no frame left two points.
  for (int i = 1; i < trail->positionCount(); ++i) EXPECT_LT(trail->GetTime(i - 1), trail->GetTime(i));

  // At rest, everything left behind expires; at most the resting point remains.
  host.StepSeconds(1.0);
  // Whether a resting trail keeps a point under the object is left open; if it does, that point
  // must be exactly where the object stands.
  ASSERT_LE(trail->positionCount(), 1);
  if (trail->positionCount() == 1) {
    EXPECT_EQ(trail->GetPosition(0), go->transform().position());
  }

  // Emission goes off before Clear, and the jump that follows is far longer than the minimum
  // vertex distance. A trail that still emitted would therefore have a point after these steps.
  trail->emitting = false;
  trail->Clear();
  go->transform().SetPosition({0, 5});
  host.Step(3);
  EXPECT_EQ(trail->positionCount(), 0) << "a trail that does not emit leaves no points";
}

TEST_F(RenderWorld, ATrailPlacedAfterCreationStartsWhereItWasPlaced) {
  GameObject* go = Make("Comet", {0, 0});
  auto* trail = go->AddComponent<TrailRenderer>();
  // The move comes after the trail is added but before the first step. A trail that took its first
  // point on being added would hold (0, 0) as well and draw a line from there to (5, 5).
  go->transform().SetPosition({5, 5});
  host.Step();
  ASSERT_EQ(trail->positionCount(), 1);
  EXPECT_EQ(trail->GetPosition(0), Vector3(5, 5, 0)) << "no streak from where the object was made";
}

TEST_F(RenderWorld, ParticlesSetAndGetRoundTripAndHandMadeParticlesLive) {
  auto* ps = Make("Field", {1, 1})->AddComponent<ParticleSystem>();
  // With emission off, the particles counted below are just those handed in.
  ps->emission.enabled = false;
  // Three particles are set against a limit of two, so the third, at (9, 9), has to be dropped
  // while the first two keep their order.
  ps->main.maxParticles = 2;
  std::vector<Particle> in(3);
  in[0].position = {1, 2, 0};
  in[0].startSize = 0.3f;
  in[0].startColor = {1, 0, 0, 1};
  in[1].position = {-4, 0.5f, 0};
  in[1].velocity = {1, 0, 0};
  in[1].startColor = {0, 0, 1, 0.5f};
  in[2].position = {9, 9, 0};
  ps->SetParticles(in);
  std::vector<Particle> out;
  ASSERT_EQ(ps->GetParticles(out), 2) << "no more than maxParticles";
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].position, in[0].position);
  EXPECT_FLOAT_EQ(out[0].startSize, 0.3f);
  EXPECT_EQ(out[0].startColor, in[0].startColor);
  EXPECT_EQ(out[1].startColor, in[1].startColor);

  // Particles made by hand stay until changed, and move by their velocity.
  host.StepSeconds(1.0);
  ASSERT_EQ(ps->GetParticles(out), 2);
  EXPECT_EQ(out[0].position, in[0].position);
  // Started at -4 with a velocity of 1 unit/s, the second particle is at about -3 after one
  // second. The first was given no velocity and must not move at all.
  EXPECT_NEAR(out[1].position.x, -3.0f, 0.02f);
}

TEST_F(RenderWorld, ParticlesWhollyOutsideTheViewAreLeftOutAndThoseOnItsEdgeKept) {
  auto* ps = Make("Field", {0, 0})->AddComponent<ParticleSystem>();
  ps->emission.enabled = false;
  ps->particleShape = ParticleShape::Square;  // two triangles each
  std::vector<Particle> in(5);
  // With size 0.2 a particle reaches 0.1 from its centre, and the view ends at 1. At x = 1.05 its
  // left edge is at 0.95, so it is kept; at 1.2 the edge is at 1.1, so it is left out. The same
  // holds for y = -1.2, whose top is at -1.1.
  const Vector3 at[] = {{0, 0, 0}, {1.05f, 0, 0}, {1.2f, 0, 0}, {0, -1.2f, 0}, {-3, 3, 0}};
  for (size_t i = 0; i < in.size(); ++i) in[i].position = at[i], in[i].startSize = 0.2f;
  ps->SetParticles(in);
  // The list named all keeps its default view bounds and must receive all five particles. It shows
  // that the missing ones in view were dropped for their place and not for some other reason.
  DrawList all, view;
  view.viewMin = {-1, -1};
  view.viewMax = {1, 1};
  ps->Draw(all, {});
  ps->Draw(view, {});
  EXPECT_EQ(all.vertexCount(), 5u * 6);
  EXPECT_EQ(view.vertexCount(), 2u * 6) << "the one inside and the one whose edge reaches in";
}

// Every vertex of a list, in order, with its batch's texture.
std::vector<std::pair<TextureKey, DrawList::Vertex>> Vertices(const DrawList& list) {
  // Flattening the batches means that two lists compare equal even if the same vertices were split
  // into batches differently. Order and texture still count, since they decide what is drawn over
  // what.
  std::vector<std::pair<TextureKey, DrawList::Vertex>> out;
  for (const auto& b : list.batches())
    for (const auto& v : b.verts) out.emplace_back(b.texture, v);
  return out;
}

bool Same(const std::vector<std::pair<TextureKey, DrawList::Vertex>>& a,
          const std::vector<std::pair<TextureKey, DrawList::Vertex>>& b) {
  // Values are compared with == and no tolerance: a kept drawing has to be the same vertices as a
  // fresh one, not merely close to them.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i].first == b[i].first) || !(a[i].second.p == b[i].second.p) || !(a[i].second.c == b[i].second.c) ||
        !(a[i].second.uv == b[i].second.uv))
      return false;
  return true;
}

// A renderer keeps its last drawing while nothing it is drawn from changes:
// after each kind of change it must draw what a renderer set up that way from
// the start draws, and what it drew before must not come back.
TEST_F(RenderWorld, AKeptDrawingFollowsEveryChangeOfWhatItIsDrawnFrom) {
  // The change runs twice per case, once on the renderer that has already drawn and once on the
  // fresh one. It must therefore set absolute values and depend on nothing left over from the
  // first run.
  struct Case {
    const char* what;
    std::function<Renderer*(GameObject&)> make;
    std::function<void(GameObject&, Renderer&)> change;
    // Used only for the drawings after the change. The "seen closer" case has an empty change and
    // differs in this number alone, 40 becoming 400.
    float pixelsPerUnit = 40;  // after the change
  };
  auto sprite = [](SpriteShape shape) {
    return [shape](GameObject& go) {
      auto* s = go.AddComponent<SpriteRenderer>();
      s->shape = shape;
      s->size = {1, 0.6f};
      // The points matter to the polygon cases; the fourth one, (0.5, 0.4), makes a notch in the
      // top edge.
      s->points = {{0, 0}, {1, 0}, {1, 1}, {0.5f, 0.4f}, {0, 1}};
      return s;
    };
  };
  auto line = [](bool world) {
    return [world](GameObject& go) {
      auto* l = go.AddComponent<LineRenderer>();
      l->useWorldSpace = world;
      l->points = {{0, 0, 0}, {1, 0.2f, 0}, {2, -0.3f, 0}, {3, 0, 0}};
      l->startWidth = 0.2f;
      return l;
    };
  };
  // These casts are unchecked. A case may use sp only with a renderer made by sprite(), and ln
  // only with one made by line().
  auto sp = [](Renderer& r) -> SpriteRenderer& { return static_cast<SpriteRenderer&>(r); };
  auto ln = [](Renderer& r) -> LineRenderer& { return static_cast<LineRenderer&>(r); };
  const Case cases[] = {
      {"a circle moved", sprite(SpriteShape::Circle),
       [](GameObject& go, Renderer&) {
         go.transform().SetPosition({0.5f, 0});
       }},
      {"a ring turned", sprite(SpriteShape::Ring), [](GameObject& go, Renderer&) { go.transform().SetRotation(30); }},
      {"a rounded rectangle under a scaled parent", sprite(SpriteShape::RoundedRect),
       [](GameObject& go, Renderer&) {
         // Scales the parent and leaves the object's own local transform as it was. A renderer
         // that watched only its local values would miss this change.
         go.transform().parent()->SetLocalScale({2, 1, 1});
       }},
      {"a circle's colour", sprite(SpriteShape::Circle),
       [&](GameObject&, Renderer& r) {
         sp(r).color = {1, 0, 0, 0.5f};
       }},
      {"a circle's size", sprite(SpriteShape::Circle),
       [&](GameObject&, Renderer& r) {
         sp(r).size = {2, 2};
       }},
      {"a circle become a ring", sprite(SpriteShape::Circle),
       [&](GameObject&, Renderer& r) { sp(r).shape = SpriteShape::Ring; }},
      {"a ring's width", sprite(SpriteShape::Ring), [&](GameObject&, Renderer& r) { sp(r).ringWidth = 0.3f; }},
      {"a corner radius", sprite(SpriteShape::RoundedRect),
       [&](GameObject&, Renderer& r) { sp(r).cornerRadius = 0.05f; }},
      {"a polygon flipped", sprite(SpriteShape::Polygon), [&](GameObject&, Renderer& r) { sp(r).flipX = true; }},
      {"a polygon's corner", sprite(SpriteShape::Polygon),
       [&](GameObject&, Renderer& r) {
         // Writes one element in place: the number of points stays five, so noticing the change
         // takes a look at the values and not just at the size.
         sp(r).points[3] = {0.5f, 0.8f};
       }},
      {"a circle seen closer (more segments)", sprite(SpriteShape::Circle), [](GameObject&, Renderer&) {}, 400},
      {"a line's point", line(true), [&](GameObject&, Renderer& r) { ln(r).points[2].y = 0.5f; }},
      {"a line's width and colours", line(true),
       [&](GameObject&, Renderer& r) {
         ln(r).endWidth = 0.05f;
         ln(r).endColor = {0, 1, 0, 1};
       }},
      {"a line closed into a loop", line(true), [&](GameObject&, Renderer& r) { ln(r).loop = true; }},
      {"a local line whose parent moved", line(false),
       [](GameObject& go, Renderer&) {
         // The line uses local space, so its points stay the same numbers while the place they are
         // drawn at moves up by 1.
         go.transform().parent()->SetPosition({0, 1});
       }},
  };
  for (const Case& c : cases) {
    auto draw = [&](Renderer& r, float ppu) {
      // A new list for each drawing, so the vertices returned come from this call alone.
      DrawList list;
      list.pixelsPerUnit = ppu;
      r.Draw(list, {});
      return Vertices(list);
    };
    GameObject* parent = Make("Parent", {0, 0});
    GameObject* go = Make(c.what, {0, 0});
    go->transform().SetParent(&parent->transform());
    Renderer* kept = c.make(*go);
    const auto before = draw(*kept, 40);
    // The second drawing is the one that may come from what was kept. Checking it first means a
    // later difference is due to the change and not to drawing twice.
    ASSERT_TRUE(Same(draw(*kept, 40), before)) << c.what << ": drawn again unchanged";
    c.change(*go, *kept);
    // Drawn by the renderer that already holds an older drawing; this is where a stale one would
    // show.
    const auto after = draw(*kept, c.pixelsPerUnit);
    // The same renderer made afresh in the changed state, beside it.
    GameObject* parent2 = Make("Parent", {0, 0});
    GameObject* go2 = Make(c.what, {0, 0});
    go2->transform().SetParent(&parent2->transform());
    Renderer* fresh = c.make(*go2);
    c.change(*go2, *fresh);
    EXPECT_TRUE(Same(after, draw(*fresh, c.pixelsPerUnit))) << c.what;
    // Without this check a case whose change had no visible effect would pass the comparison above
    // and prove nothing.
    EXPECT_FALSE(Same(after, before)) << c.what << ": the old drawing came back";
  }
}

TEST_F(RenderWorld, ShapesAndLinesWhollyOutsideTheViewAddNothingAndThoseReachingInAreKept) {
  struct Case {
    const char* what;
    std::function<Renderer*(GameObject&)> make;
    // Places the circles only. Lines here have world points, so the corner cases shift their
    // points through dx instead.
    Vector2 at;
    bool drawn;
  };
  auto circle = [](GameObject& go) {
    auto* s = go.AddComponent<SpriteRenderer>();
    s->shape = SpriteShape::Circle;
    s->size = {1, 1};
    return s;
  };
  // A sharp corner at (2.2, 0) whose mitre reaches out to the left, about
  // three half widths (0.45) beyond its point: into the view, which ends at 2.
  auto corner = [](float dx) {
    // Following the reach given above, the tip lies near 2.2 - 0.45 = 1.75, inside the view. With
    // dx = 0.6 the point moves to 2.8 and the tip to about 2.35, outside it.
    return [dx](GameObject& go) {
      auto* l = go.AddComponent<LineRenderer>();  // world points: the object's place does not count
      l->points = {{3.2f + dx, 0.15f, 0}, {2.2f + dx, 0, 0}, {3.2f + dx, -0.15f, 0}};
      l->startWidth = l->endWidth = 0.3f;
      return l;
    };
  };
  // The circles have a radius of 0.5 and the view ends at 2. Centred at 2.45 the rim starts at
  // 1.95 and reaches in; at 2.6 it starts at 2.1 and does not. The one at y = -3 has its top at
  // -2.5, below the view's lower edge of -2.
  const Case cases[] = {
      {"a circle inside", circle, {0, 0}, true},
      {"a circle whose rim reaches in", circle, {2.45f, 0}, true},
      {"a circle beyond the right edge", circle, {2.6f, 0}, false},
      {"a circle below", circle, {0, -3}, false},
      {"a mitre reaching in", corner(0), {0, 0}, true},
      {"the same corner further out", corner(0.6f), {0, 0}, false},
  };
  for (const Case& c : cases) {
    GameObject* go = Make(c.what, c.at);
    Renderer* r = c.make(*go);
    DrawList view;
    view.pixelsPerUnit = 100;
    view.viewMin = {-2, -2};
    view.viewMax = {2, 2};
    r->Draw(view, {});
    EXPECT_EQ(view.vertexCount() > 0, c.drawn) << c.what;
    go->SetActive(false);
  }
}

TEST_F(RenderWorld, ATwoColourStartColourPicksOnlyThoseColours) {
  auto* ps = Make("Field", {0, 0})->AddComponent<ParticleSystem>();
  ps->emission.enabled = false;
  const Color a{1, 0, 0, 1}, b{0, 0, 1, 0.5f};
  ps->main.startColor = MinMaxGradient(a, b);
  // Emit is a direct request and has to work although timed emission is switched off above.
  ps->Emit(200);
  std::vector<Particle> out;
  ASSERT_EQ(ps->GetParticles(out), 200);
  int as = 0, bs = 0;
  for (auto& p : out) {
    as += p.startColor == a;
    bs += p.startColor == b;
  }
  // The colours are compared exactly, so a blend between the two would fall into neither count and
  // make the sum less than 200.
  EXPECT_EQ(as + bs, 200) << "a colour other than the two";
  // If both colours are equally likely, about 100 of each are expected with a spread of about 7. A
  // bound of 60 lies more than five spreads away, so chance will hardly fail it, while a one-sided
  // choice does.
  EXPECT_GT(as, 60);
  EXPECT_GT(bs, 60);
}

TEST_F(RenderWorld, EmissionKeepsRateTimesLifetimeParticlesAlive) {
  auto* ps = Make("Sparks", {0, 0})->AddComponent<ParticleSystem>();
  ps->emission.rateOverTime = 20;
  ps->main.startLifetime = 0.5f;
  ps->main.startSpeed = 0;
  host.StepSeconds(2.0);
  // 20 particles a second living 0.5 s each leave 20 * 0.5 = 10 alive. Two seconds are four
  // lifetimes, enough for births and deaths to balance; the 1 allows for where in the emission
  // cycle the run ends.
  EXPECT_NEAR(ps->particleCount(), 10, 1);
  std::vector<Particle> out;
  ps->GetParticles(out);
  for (auto& p : out) EXPECT_LE(p.remainingLifetime, 0.5f);
  ps->Stop();
  // Stop lets living particles run out instead of removing them here and now. None has more than
  // 0.5 s left, so 0.6 s must empty the system.
  host.StepSeconds(0.6);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderWorld, BoundsOfEachKindOfRenderer) {
  // Half the diagonal of a 2 x 2 square, which is how far its corners reach along each axis when
  // it is turned by 45 degrees.
  const float r2 = std::sqrt(2.0f);
  struct Case {
    const char* what;
    std::function<Renderer*(GameObject&)> make;
    Vector2 min, max;
  } cases[] = {
      {"turned rectangle",
       [](GameObject& g) {
         g.transform().SetPosition({1, 2});
         // Turned by 90 degrees, the 2 x 1 rectangle is 1 wide and 2 high. Around its centre (1,
         // 2) that gives 0.5 to 1.5 across and 1 to 3 upwards.
         g.transform().SetRotation(90);
         auto* s = g.AddComponent<SpriteRenderer>();
         s->size = {2, 1};
         return s;
       },
       {0.5f, 1},
       {1.5f, 3}},
      {"turned ellipse",
       [](GameObject& g) {
         g.transform().SetRotation(90);
         auto* s = g.AddComponent<SpriteRenderer>();
         s->shape = SpriteShape::Circle;
         s->size = {2, 1};
         return s;
       },
       {-0.5f, -1},
       {0.5f, 1}},
      {"scaled ring",
       [](GameObject& g) {
         // The size is left at its default of one unit, so a scale of 2 gives a ring 2 units
         // across, from -1 to 1.
         g.transform().SetLocalScale({2, 2, 1});
         auto* s = g.AddComponent<SpriteRenderer>();
         s->shape = SpriteShape::Ring;
         return s;
       },
       {-1, -1},
       {1, 1}},
      {"mirrored polygon",
       [](GameObject& g) {
         g.transform().SetPosition({1, 1});
         auto* s = g.AddComponent<SpriteRenderer>();
         s->shape = SpriteShape::Polygon;
         // Mirroring happens in local space, before the object's position is added: x from 0 to 2
         // becomes -2 to 0, then -1 to 1 at position 1. Mirroring afterwards would give a
         // different box.
         s->points = {{0, 0}, {2, 0}, {0, 1}};
         s->flipX = true;
         return s;
       },
       {-1, 1},
       {1, 2}},
      {"turned image",
       [](GameObject& g) {
         g.transform().SetRotation(45);
         auto* s = g.AddComponent<SpriteRenderer>();
         s->sprite = "Art/green.png";
         s->size = {2, 2};
         return s;
       },
       {-r2, -r2},
       {r2, r2}},
      {"line strip",
       [](GameObject& g) {
         auto* l = g.AddComponent<LineRenderer>();
         // The bounds grow by half the larger width, 0.4 / 2 = 0.2, on all sides. The thin start
         // of the line gets the same margin as its thick end.
         l->points = {{0, 0}, {4, 2}};
         l->startWidth = 0.2f;
         l->endWidth = 0.4f;
         return l;
       },
       {-0.2f, -0.2f},
       {4.2f, 2.2f}},
      {"local particles",
       [](GameObject& g) {
         g.transform().SetPosition({1, 1});
         auto* p = g.AddComponent<ParticleSystem>();
         p->emission.enabled = false;
         std::vector<Particle> ps(2);
         // Positions are relative to the object at (1, 1), and each particle reaches half its
         // size. The first covers x 0.5 to 1.5 locally, the second -3 to -1; together with the
         // offset that makes -2 to 2.5. In y, -0.5 to 4 becomes 0.5 to 5.
         ps[0].position = {1, 0, 0};
         ps[0].startSize = 1;
         ps[1].position = {-2, 3, 0};
         ps[1].startSize = 2;
         p->SetParticles(ps);
         return p;
       },
       {-2, 0.5f},
       {2.5f, 5}},
      {"text anchored lower left",
       [](GameObject& g) {
         g.transform().SetPosition({1, 1});
         auto* t = g.AddComponent<TextLabel>();
         // Tags must not widen the box, so the expected width is measured from the bare text.
         // Anchored at its lower left, the label grows right and up from (1, 1); two lines of
         // height 1 end at y = 3.
         t->text = "<color=red>ab</color>\ncd";
         t->alignment = TextAlignment::LowerLeft;
         return t;
       },
       {1, 1},
       {1 + MeasureText("ab\ncd", 1).x, 3}},
  };
  for (auto& c : cases) {
    GameObject* go = Make(c.what, {0, 0});
    Renderer* r = c.make(*go);
    Vector2 mn, mx;
    r->Bounds(mn, mx);
    EXPECT_NEAR(mn.x, c.min.x, 1e-4f) << c.what;
    EXPECT_NEAR(mn.y, c.min.y, 1e-4f) << c.what;
    EXPECT_NEAR(mx.x, c.max.x, 1e-4f) << c.what;
    EXPECT_NEAR(mx.y, c.max.y, 1e-4f) << c.what;
  }
}

// A 64 x 64 frame of a camera that sees 2 x 2 units: 32 pixels per unit, the
// world origin at pixel (32, 32).
struct RenderFrame : ::testing::Test {
  void SetUp() override {
    RegisterTestTypes();
    GameObject* cam = host.runtime().CreateObject("Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 0, -10});
    auto* c = cam->AddComponent<Camera>();
    c->orthographicSize = 1;
    c->backgroundColor = Color::black();
  }
  // Static because the host member's initializer calls it while the fixture is still being
  // constructed.
  static HeadlessHost::Options Small() {
    auto o = TestContent();
    o.width = o.height = 64;
    return o;
  }
  SpriteRenderer* Sprite(Vector2 at, Color colour, int order, SpriteShape shape = SpriteShape::Rectangle) {
    GameObject* go = host.runtime().CreateObject("Sprite");
    go->transform().SetPosition(at);
    auto* s = go->AddComponent<SpriteRenderer>();
    // Half a unit is 16 pixels here, so a sprite reaches 8 pixels from its centre and the four
    // quadrants used by the tests do not overlap.
    s->size = {0.5f, 0.5f};
    s->color = colour;
    s->sortingOrder = order;
    s->shape = shape;
    return s;
  }
  HeadlessHost host{Small()};
};

TEST_F(RenderFrame, SpritesShowTheirColourAtTheirCentreInSortingOrder) {
  Sprite({-0.5f, 0.5f}, Color::red(), 0);
  // Created first but sorted last: the circle covers the square.
  Sprite({0.5f, 0.5f}, Color::blue(), 1, SpriteShape::Circle);
  Sprite({0.5f, 0.5f}, Color::red(), 0);
  Sprite({-0.5f, -0.5f}, Color::white(), 0)->sprite = "Art/green.png";
  Sprite({0.5f, -0.5f}, {1, 1, 1, 0.5f}, 0, SpriteShape::Ring)->ringWidth = 0.05f;
  host.Step();
  OffscreenFrame frame(64, 64);
  ASSERT_TRUE(frame.ok()) << frame.error();
  frame.Draw(host.runtime());
  struct Probe {
    int x, y;
    Color expected;
  } probes[] = {
      {16, 48, Color::red()},               // upper left: y up, as the world
      {48, 48, Color::blue()},              // higher sorting order on top
      {16, 16, Color::green()},             // the PNG
      {48, 16, Color::black()},             // a ring is hollow
      {48 + 7, 16, {0.5f, 0.5f, 0.5f, 1}},  // its band, half transparent over black
      {2, 2, Color::black()},               // background
  };
  // A world point maps to pixel 32 + 32 * coordinate on both axes: (-0.5, 0.5) is pixel (16, 48).
  // The ring's rim lies 8 pixels from its centre, so the probe 7 pixels to the right falls just
  // inside it.
  for (auto& p : probes) EXPECT_TRUE(Near(frame.Pixel(p.x, p.y), p.expected, 0.03f)) << p.x << ", " << p.y;
}

TEST_F(RenderFrame, AMissingImageDrawsMagentaAndWarnsOnceNamingTheFile) {
  Sprite({0, 0}, Color::white(), 0)->sprite = "Art/not-drawn-anywhere.png";
  host.Step();
  LogCapture log;
  // Two separate frames, one of them drawn twice: the single warning has to hold across frames as
  // well as within one.
  OffscreenFrame a(64, 64), b(64, 64);
  a.Draw(host.runtime());
  a.Draw(host.runtime());
  b.Draw(host.runtime());
  EXPECT_TRUE(Near(a.Pixel(32, 32), {1, 0, 1, 1}));
  int warnings = 0;
  // The sprite was named without its folder, while the message must give the path with "Assets/"
  // in front. Other log entries are not counted.
  for (auto& e : log.entries())
    warnings += e.kind == LogKind::Warning && e.message.find("Assets/Art/not-drawn-anywhere.png") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(RenderFrame, AWorldLabelDrawsItsMarkupColours) {
  GameObject* go = host.runtime().CreateObject("Label");
  auto* t = go->AddComponent<TextLabel>();
  t->text = "<color=#FF0000>HH</color><color=#00FF00>HH</color>";
  t->fontSize = 0.6f;
  t->bold = true;
  host.Step();
  OffscreenFrame frame(64, 64);
  frame.Draw(host.runtime());
  int redLeft = 0, greenRight = 0, wrong = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      Color c = frame.Pixel(x, y);
      // Only strongly coloured pixels count; blended letter edges, dim in both channels, are
      // neither red nor green.
      bool red = c.r > 0.6f && c.g<0.2f, green = c.g> 0.6f && c.r < 0.2f;
      redLeft += red && x < 32;
      greenRight += green && x >= 32;
      // The two words meet near the middle column. Red is tolerated up to column 35 and green down
      // to 28, so a slight shift of the text passes while swapped or mixed colours do not. Blue is
      // in neither markup colour, so any noticeable amount is wrong.
      wrong += (red && x >= 36) || (green && x < 28) || c.b > 0.1f;
    }
  EXPECT_GT(redLeft, 20);
  EXPECT_GT(greenRight, 20);
  EXPECT_EQ(wrong, 0);
}

// Glows at the bottom of the picture are composited in one picture for the
// software renderer, later ones copied from a raster of their size: either
// way each pixel is the glow's (1 - d)² falloff blended over what lies below.
TEST_F(RenderFrame, GlowsBlendTheirFalloffOverWhatLiesBelowWhetherCompositedOrCopied) {
  // Red, 4 x 4 units (radius 64 px, the whole frame), then blue, 2 x 2 units
  // (radius 32 px) at (0.5, 0) on top of it.
  auto glow = [&](Vector2 at, float size, Color c, int order) {
    SpriteRenderer* s = Sprite(at, c, order, SpriteShape::Glow);
    s->size = {size, size};
  };
  glow({0, 0}, 4, {1, 0, 0, 0.8f}, 0);
  glow({0.5f, 0}, 2, {0, 0, 1, 0.6f}, 1);
  auto expected = [](float x, float y) {  // pixel centre, y up
    // The cut at d = 1 is needed because the square would rise again beyond the glow's radius.
    auto falloff = [](float d) { return d < 1 ? (1 - d) * (1 - d) : 0.0f; };
    const float kr = falloff(std::hypot(x - 32, y - 32) / 64) * 0.8f;
    const float kb = falloff(std::hypot(x - 48, y - 32) / 32) * 0.6f;
    // Blue lies on top and lets 1 - kb of the red through. At pixel (48, 32), kr is about 0.44 and
    // kb about 0.57, which leaves red at 0.44 * 0.43 = 0.19 and blue at 0.57.
    const float r = kr * (1 - kb), b = kb;
    return Color{r, 0, b, 1};
  };
  // The order of the two passes matters: the dot added in the second stays in the world, so the
  // pass without it has to come first.
  for (bool underneath : {false, true}) {
    SCOPED_TRACE(underneath ? "copied (a sprite below the glows)" : "composited");
    // A dot in a corner, drawn before the glows: they are no longer at the
    // bottom of the picture.
    if (underneath) Sprite({-0.97f, -0.97f}, Color::white(), -1)->size = {0.02f, 0.02f};
    host.Step();
    OffscreenFrame frame(64, 64);
    frame.Draw(host.runtime());
    for (auto [x, y] : {std::pair{32, 32}, {48, 32}, {40, 40}, {10, 50}, {60, 5}, {20, 20}, {56, 32}})
      EXPECT_TRUE(Near(frame.Pixel(x, y), expected(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), 0.025f))
          << x << ", " << y;
  }
}

// What a frame hands SDL, played again from the record alone, makes the same
// picture: the record holds every call, texture, vertex and state.
TEST_F(RenderFrame, ARecordedFrameReplaysToTheSamePixels) {
  Sprite({-0.5f, 0.5f}, {1, 0, 0, 0.5f}, 0);                            // translucent rectangle
  Sprite({0.5f, 0.5f}, Color::blue(), 1, SpriteShape::Circle);          // opaque triangles
  Sprite({-0.5f, -0.5f}, Color::white(), 0)->sprite = "Art/green.png";  // an image
  Sprite({0, 0}, {0, 1, 1, 0.7f}, 2, SpriteShape::Glow)->size = {3, 3};
  Sprite({0.5f, -0.5f}, {1, 1, 0, 0.5f}, 3, SpriteShape::Glow);
  host.Step();
  OffscreenFrame frame(64, 64);
  DrawRecord record;
  RecordFrames(frame.renderer(), &record);
  frame.Draw(host.runtime());
  // Recording ends before the pixels are read and before the replay, so neither can add calls to
  // the record being replayed.
  RecordFrames(frame.renderer(), nullptr);
  std::vector<Color> drawn;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) drawn.push_back(frame.Pixel(x, y));
  ASSERT_FALSE(record.calls.empty());
  // White is unlike the scene's black background. Anything the record fails to draw again, the
  // background included, stays white and is counted as different.
  SDL_SetRenderDrawColor(frame.renderer(), 255, 255, 255, 255);
  SDL_RenderClear(frame.renderer());
  record.Replay(frame.renderer());
  SDL_RenderPresent(frame.renderer());
  int differ = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) differ += !Near(frame.Pixel(x, y), drawn[static_cast<size_t>(y * 64 + x)], 0.001f);
  EXPECT_EQ(differ, 0);
}

TEST(DrawRecordCover, TrianglesAndCopiesCountOnlyWhatIsOnScreen) {
  // A 100 x 100 screen.
  auto tri = [](float ax, float ay, float bx, float by, float cx, float cy) {
    DrawRecord r;
    for (auto [x, y] : {std::pair{ax, ay}, {bx, by}, {cx, cy}})
      r.verts.push_back({{x, y}, {255, 255, 255, 255}, {0, 0}});
    // The call covers the three vertices pushed above, the only ones in the record.
    DrawCall c;
    c.kind = DrawCall::Kind::Geometry;
    c.count = 3;
    r.calls.push_back(c);
    return r;
  };
  auto copy = [](int x, int y, int w, int h) {
    DrawRecord r;
    DrawCall c;
    c.kind = DrawCall::Kind::Copy;
    c.dst = {x, y, w, h};
    r.calls.push_back(c);
    return r;
  };
  struct Case {
    const char* what;
    DrawRecord record;
    // Both are fractions of the screen. Covered is the area of the part on screen. Boxes takes the
    // box around all the corners and cuts that to the screen: the triangle reaching left to -100
    // covers 0.25, yet its box fills the whole screen and counts 1.0.
    double covered, boxes;
  } cases[] = {
      {"inside", tri(0, 0, 100, 0, 0, 50), 0.25, 0.5},
      {"half of it left of the screen", tri(-100, 0, 100, 0, -100, 100), 0.25, 1.0},
      {"wholly below", tri(0, 120, 50, 120, 0, 200), 0, 0},
      {"a corner cut off", tri(50, 50, 150, 50, 50, 150), 0.25, 0.25},
      {"a copy half off", copy(50, -50, 100, 100), 0.25, 0.25},
  };
  for (auto& c : cases) {
    EXPECT_NEAR(c.record.CoveredScreens(100, 100), c.covered, 1e-6) << c.what;
    EXPECT_NEAR(c.record.BoxScreens(100, 100), c.boxes, 1e-6) << c.what;
  }
  EXPECT_EQ(tri(0, 0, 1, 0, 0, 1).Vertices(), 3u);
  // A copy has no vertices in the record and counts as the four corners of its rectangle.
  EXPECT_EQ(copy(0, 0, 1, 1).Vertices(), 4u);
}

TEST(RenderScenes, TheWorldSampleLoadsAndBadParticleSettingsNameTheirField) {
  RegisterTestTypes();
  HeadlessHost::Options o;
  // Content comes from the source tree here, unlike the other tests above, which use the test
  // content.
  o.contentRoot = WF_SOURCE_ROOT;
  HeadlessHost host(o);
  std::string err;
  ASSERT_TRUE(host.LoadScene("WorldSample", &err)) << err;
  host.Step(10);
  EXPECT_GT(host.runtime().FindObjectsOfType<ParticleSystem>().front()->particleCount(), 0);
  EXPECT_EQ(host.runtime().FindObjectsOfType<TrailRenderer>().size(), 1u);

  struct Case {
    const char* json;
    std::vector<std::string> mentions;
  } cases[] = {
      {R"({"main": {"startSize": "big"}})", {"'Stars'", "'main.startSize'", "[min, max]"}},
      {R"({"main": {"startColour": "#FFF"}})", {"'main'", "unknown setting 'startColour'", "startColor"}},
      {R"({"main": {"startColor": {"min": "#FFFFFF"}}})", {"'main.startColor'", "\"max\""}},
      {R"({"shape": {"shapeType": "Cone"}})", {"'shape.shapeType'", "Circle, Box"}},
  };
  for (auto& c : cases) {
    auto settings = Json::parse(c.json);
    Json comp = {{"type", "ParticleSystem"}};
    // Settings sit beside "type" in the component, so each case replaces or breaks just the block
    // it names.
    for (auto& [k, v] : settings.items()) comp[k] = v;
    Json scene = {{"objects", {{{"name", "Stars"}, {"components", {comp}}}}}};
    LoadedScene out;
    std::string e;
    EXPECT_FALSE(host.runtime().loader().BuildSceneFromText(scene.dump(), "bad.json", out, e)) << c.json;
    // The message has to lead to the mistake: depending on the case it names the object or the
    // setting's path, and the accepted form or values.
    for (auto& m : c.mentions) EXPECT_NE(e.find(m), std::string::npos) << e << " lacks " << m;
  }
}

}  // namespace
}  // namespace wf::test
