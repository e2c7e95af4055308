// World drawing: rich-text markup, trails, particles, renderer bounds and the
// pixels of a drawn frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "TestComponents.h"
#include "platform/host/Draw.h"
#include "platform/render/Camera.h"
#include "platform/render/Particles.h"
#include "platform/render/TextLabel.h"
#include "platform/render/Trail.h"

namespace wf::test {
namespace {

::testing::AssertionResult Near(Color a, Color b, float tol = 0.02f) {
  if (std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
      std::fabs(a.a - b.a) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r
                                       << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

TEST(RichText, MarkupBecomesColouredRunsAndBrokenMarkupStaysVisible) {
  const Color base{0.5f, 0.5f, 0.5f, 1};
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1}, orange{1, 165 / 255.0f, 0, 1};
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
    ASSERT_EQ(runs.size(), c.runs.size()) << c.markup;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text) << c.markup;
      EXPECT_TRUE(Near(runs[i].color, c.runs[i].color, 1e-3f)) << c.markup << " run " << i;
    }
  }
}

TEST(RichText, MeasuringIgnoresTagsAndCountsLines) {
  Vector2 plain = MeasureText("Price: 2", 1);
  Vector2 tagged = MeasureText("<color=yellow>Price: 2</color>", 1);
  EXPECT_GT(plain.x, 2.0f);
  EXPECT_FLOAT_EQ(tagged.x, plain.x);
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
  for (int i = 1; i <= 90; ++i) {
    go->transform().SetPosition({0.2f * static_cast<float>(i), 0});
    host.Step();
  }
  double now = host.runtime().time();
  ASSERT_GT(trail->positionCount(), 20);
  EXPECT_LE(now - trail->GetTime(0), 0.5 + 1e-9) << "the oldest point has outlived the trail's time";
  EXPECT_GT(now - trail->GetTime(0), 0.45) << "points younger than the lifetime are kept";
  for (int i = 1; i < trail->positionCount(); ++i) EXPECT_LT(trail->GetTime(i - 1), trail->GetTime(i));

  // At rest, everything left behind expires; at most the resting point remains.
  host.StepSeconds(1.0);
  ASSERT_LE(trail->positionCount(), 1);
  if (trail->positionCount() == 1) {
    EXPECT_EQ(trail->GetPosition(0), go->transform().position());
  }

  trail->emitting = false;
  trail->Clear();
  go->transform().SetPosition({0, 5});
  host.Step(3);
  EXPECT_EQ(trail->positionCount(), 0) << "a trail that does not emit leaves no points";
}

TEST_F(RenderWorld, ATrailPlacedAfterCreationStartsWhereItWasPlaced) {
  GameObject* go = Make("Comet", {0, 0});
  auto* trail = go->AddComponent<TrailRenderer>();
  go->transform().SetPosition({5, 5});
  host.Step();
  ASSERT_EQ(trail->positionCount(), 1);
  EXPECT_EQ(trail->GetPosition(0), Vector3(5, 5, 0)) << "no streak from where the object was made";
}

TEST_F(RenderWorld, ParticlesSetAndGetRoundTripAndHandMadeParticlesLive) {
  auto* ps = Make("Field", {1, 1})->AddComponent<ParticleSystem>();
  ps->emission.enabled = false;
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
  EXPECT_NEAR(out[1].position.x, -3.0f, 0.02f);
}

TEST_F(RenderWorld, ATwoColourStartColourPicksOnlyThoseColours) {
  auto* ps = Make("Field", {0, 0})->AddComponent<ParticleSystem>();
  ps->emission.enabled = false;
  const Color a{1, 0, 0, 1}, b{0, 0, 1, 0.5f};
  ps->main.startColor = MinMaxGradient(a, b);
  ps->Emit(200);
  std::vector<Particle> out;
  ASSERT_EQ(ps->GetParticles(out), 200);
  int as = 0, bs = 0;
  for (auto& p : out) {
    as += p.startColor == a;
    bs += p.startColor == b;
  }
  EXPECT_EQ(as + bs, 200) << "a colour other than the two";
  EXPECT_GT(as, 60);
  EXPECT_GT(bs, 60);
}

TEST_F(RenderWorld, EmissionKeepsRateTimesLifetimeParticlesAlive) {
  auto* ps = Make("Sparks", {0, 0})->AddComponent<ParticleSystem>();
  ps->emission.rateOverTime = 20;
  ps->main.startLifetime = 0.5f;
  ps->main.startSpeed = 0;
  host.StepSeconds(2.0);
  EXPECT_NEAR(ps->particleCount(), 10, 1);
  std::vector<Particle> out;
  ps->GetParticles(out);
  for (auto& p : out) EXPECT_LE(p.remainingLifetime, 0.5f);
  ps->Stop();
  host.StepSeconds(0.6);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderWorld, BoundsOfEachKindOfRenderer) {
  const float r2 = std::sqrt(2.0f);
  struct Case {
    const char* what;
    std::function<Renderer*(GameObject&)> make;
    Vector2 min, max;
  } cases[] = {
      {"turned rectangle",
       [](GameObject& g) {
         g.transform().SetPosition({1, 2});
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
  static HeadlessHost::Options Small() {
    auto o = TestContent();
    o.width = o.height = 64;
    return o;
  }
  SpriteRenderer* Sprite(Vector2 at, Color colour, int order, SpriteShape shape = SpriteShape::Rectangle) {
    GameObject* go = host.runtime().CreateObject("Sprite");
    go->transform().SetPosition(at);
    auto* s = go->AddComponent<SpriteRenderer>();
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
  for (auto& p : probes) EXPECT_TRUE(Near(frame.Pixel(p.x, p.y), p.expected, 0.03f)) << p.x << ", " << p.y;
}

TEST_F(RenderFrame, AMissingImageDrawsMagentaAndWarnsOnceNamingTheFile) {
  Sprite({0, 0}, Color::white(), 0)->sprite = "Art/not-drawn-anywhere.png";
  host.Step();
  LogCapture log;
  OffscreenFrame a(64, 64), b(64, 64);
  a.Draw(host.runtime());
  a.Draw(host.runtime());
  b.Draw(host.runtime());
  EXPECT_TRUE(Near(a.Pixel(32, 32), {1, 0, 1, 1}));
  int warnings = 0;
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
      bool red = c.r > 0.6f && c.g<0.2f, green = c.g> 0.6f && c.r < 0.2f;
      redLeft += red && x < 32;
      greenRight += green && x >= 32;
      wrong += (red && x >= 36) || (green && x < 28) || c.b > 0.1f;
    }
  EXPECT_GT(redLeft, 20);
  EXPECT_GT(greenRight, 20);
  EXPECT_EQ(wrong, 0);
}

TEST(RenderScenes, TheWorldSampleLoadsAndBadParticleSettingsNameTheirField) {
  RegisterTestTypes();
  HeadlessHost::Options o;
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
    for (auto& [k, v] : settings.items()) comp[k] = v;
    Json scene = {{"objects", {{{"name", "Stars"}, {"components", {comp}}}}}};
    LoadedScene out;
    std::string e;
    EXPECT_FALSE(host.runtime().loader().BuildSceneFromText(scene.dump(), "bad.json", out, e)) << c.json;
    for (auto& m : c.mentions) EXPECT_NE(e.find(m), std::string::npos) << e << " lacks " << m;
  }
}

}  // namespace
}  // namespace wf::test
