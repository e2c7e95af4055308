// The space backdrop: star fields sized from the camera that wrap around it,
// haze layers that jump ahead of it, and objects that drift up for ever.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "app/GameTypes.h"
#include "feedback/SpaceBackdrop.h"
#include "platform/host/Hosts.h"

namespace wf {
namespace {

HeadlessHost::Options Screen(double frameTime = 1.0 / 60.0) {
  HeadlessHost::Options o;
  o.contentRoot = WF_TEST_DATA "/content";
  o.width = 360;  // aspect 0.5
  o.height = 720;
  o.frameTime = frameTime;
  return o;
}

template <class T> T* On(const std::string& object) {
  GameObject* go = Runtime::Current()->Find(object);
  return go ? go->GetComponent<T>() : nullptr;
}

std::vector<Particle> Emitted(Starfield& field) {
  std::vector<Particle> out;
  field.GetComponent<ParticleSystem>()->GetParticles(out);
  return out;
}

class Backdrop : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGameTypes();
    std::string err;
    ASSERT_TRUE(host.LoadScene("BackdropStars", &err)) << err;
    camera = &Runtime::Current()->FindWithTag("MainCamera")->transform();
  }
  HeadlessHost host{Screen()};
  Transform* camera = nullptr;
};

TEST_F(Backdrop, FieldsAreSizedOnCreationAndFilledWithStarsInsideThem) {
  struct Case {
    const char* field;
    float width, height;
    int stars;
  };
  // Orthographic size 5, aspect 0.5: height 2 × 5 + 8, width 18 × 0.5 + 10.
  const Case cases[] = {{"Half", 19, 18, 60}, {"Still", 10, 6, 40}, {"Colorized", 19, 18, 40}, {"Empty", 19, 18, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Starfield* f = On<Starfield>(c.field);
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->FieldWidth, c.width);
    EXPECT_FLOAT_EQ(f->FieldHeight, c.height);
    EXPECT_FLOAT_EQ(f->xOffset, c.width / 2);
    EXPECT_FLOAT_EQ(f->yOffset, c.height / 2);
    ASSERT_EQ(static_cast<int>(Emitted(*f).size()), c.stars);
    // Scattered over the field around the field's position at creation.
    Vector3 origin = f->transform().position();
    for (const Particle& p : Emitted(*f)) {
      EXPECT_GE(p.position.x, origin.x - f->xOffset);
      EXPECT_LE(p.position.x, origin.x + f->xOffset);
      EXPECT_GE(p.position.y, origin.y - f->yOffset);
      EXPECT_LE(p.position.y, origin.y + f->yOffset);
      EXPECT_EQ(p.position.z, 0);
      float factor = p.startSize / f->StarSize;
      EXPECT_GE(factor, f->StarSizeRange - 1e-5f);
      EXPECT_LE(factor, f->StarSizeRange + 1 + 1e-5f);
    }
  }
}

TEST_F(Backdrop, StarColoursComeFromTheEmitterOrFromTheSizeFactor) {
  // Two start colours: each star gets one of them, and both occur.
  std::set<std::pair<float, float>> seen;
  for (const Particle& p : Emitted(*On<Starfield>("Half"))) {
    const Color& c = p.startColor;
    EXPECT_TRUE(c == Color(1, 0, 0, 1) || c == Color(0, 0, 1, 1)) << c.r << " " << c.g << " " << c.b;
    seen.insert({c.r, c.b});
  }
  EXPECT_EQ(seen.size(), 2u);
  // One start colour, kept at 8 bits per channel.
  for (const Particle& p : Emitted(*On<Starfield>("Still")))
    EXPECT_EQ(p.startColor, Color(128 / 255.0f, 192 / 255.0f, 1, 1));

  // Colorized: red for the smallest factor, white for the largest, the green
  // and blue of the others rising with the factor.
  Starfield* col = On<Starfield>("Colorized");
  EXPECT_EQ(col->GetParticleColor(0.5f), Color(1, 0, 0, 1));
  EXPECT_EQ(col->GetParticleColor(1.5f), Color(1, 1, 1, 1));
  EXPECT_EQ(col->GetParticleColor(1.0f), Color(1, 128 / 255.0f, 128 / 255.0f, 1));
  for (const Particle& p : Emitted(*col)) {
    float factor = p.startSize / col->StarSize;
    EXPECT_EQ(p.startColor.r, 1);
    EXPECT_EQ(p.startColor.g, p.startColor.b);
    EXPECT_NEAR(p.startColor.g, factor - 0.5f, 0.5f / 255 + 1e-4f);
  }
}

TEST_F(Backdrop, StarsWrapAroundTheMovingCameraInStepsOfTheFieldSize) {
  struct Case {
    const char* field;
    float parallax;
  };
  const Case cases[] = {{"Half", 0.5f}, {"Still", 0}, {"Glued", 1}, {"Empty", 0.25f}};
  host.Step(1);
  std::map<std::string, std::vector<Particle>> before;
  for (const Case& c : cases) before[c.field] = On<Starfield>(c.field)->Stars;

  // The camera travels half a unit per frame (a star wraps at most once per
  // frame and axis) and is checked after every frame.
  const Vector2 stops[] = {{37.3f, -52.1f}, {-81.6f, 12.4f}, {0.4f, 0.2f}};
  Vector2 at;
  for (Vector2 stop : stops) {
    while (at != stop) {
      Vector2 d = stop - at;
      at = d.magnitude() <= 0.5f ? stop : at + d.normalized() * 0.5f;
      camera->SetPosition({at.x, at.y, -10});
      host.Step(1);
      bool atStop = at == stop;
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " at " + std::to_string(at.x) + ", " + std::to_string(at.y));
        Starfield* f = On<Starfield>(c.field);
        Vector3 field = f->transform().position();
        ASSERT_NEAR(field.x, at.x * c.parallax, 1e-4);
        ASSERT_NEAR(field.y, at.y * c.parallax, 1e-4);
        ASSERT_EQ(field.z, 0);
        std::vector<Particle> emitted = Emitted(*f);
        ASSERT_EQ(emitted.size(), f->Stars.size());
        const std::vector<Particle>& was = before[c.field];
        for (size_t i = 0; i < emitted.size(); ++i) {
          Vector3 p = emitted[i].position;
          ASSERT_EQ(p, f->Stars[i].position);
          // Inside the field rectangle around the camera...
          ASSERT_GE(p.x + field.x, at.x - f->xOffset - 1e-3f);
          ASSERT_LE(p.x + field.x, at.x + f->xOffset + 1e-3f);
          ASSERT_GE(p.y + field.y, at.y - f->yOffset - 1e-3f);
          ASSERT_LE(p.y + field.y, at.y + f->yOffset + 1e-3f);
          if (!atStop) continue;
          // ...moved by whole field sizes only, with size and colour kept.
          float kx = (p.x - was[i].position.x) / f->FieldWidth;
          float ky = (p.y - was[i].position.y) / f->FieldHeight;
          EXPECT_NEAR(kx, std::round(kx), 1e-3);
          EXPECT_NEAR(ky, std::round(ky), 1e-3);
          EXPECT_EQ(emitted[i].startSize, was[i].startSize);
          EXPECT_EQ(emitted[i].startColor, was[i].startColor);
          // A field that moves with the camera keeps its stars in place on screen.
          if (c.parallax == 1) {
            EXPECT_NEAR(p.x, was[i].position.x, 1e-3);
            EXPECT_NEAR(p.y, was[i].position.y, 1e-3);
          }
        }
      }
    }
  }
}

TEST_F(Backdrop, AStarJustPastAnEdgeReentersAtTheOppositeOneAndABorderStarStays) {
  // "Still" stays at the origin; its field is 10 × 6 (offsets 5 and 3).
  struct Case {
    Vector3 at, expected;
  };
  const Case cases[] = {
      {{-5.01f, 0, 0.5f}, {-5.01f + 10, 0, 0.5f}},  // depth kept
      {{5.01f, 1, 0}, {5.01f - 10, 1, 0}},
      {{1, -3.01f, 0}, {1, -3.01f + 6, 0}},
      {{1, 3.01f, 0}, {1, 3.01f - 6, 0}},
      {{-5.01f, 3.01f, 0}, {-5.01f + 10, 3.01f - 6, 0}},
      {{-5, 3, 0}, {-5, 3, 0}},  // exactly on the border
      {{5, -3, 0}, {5, -3, 0}},
  };
  Starfield* f = On<Starfield>("Still");
  ASSERT_GE(f->Stars.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) f->Stars[i].position = cases[i].at;
  host.Step(1);
  std::vector<Particle> emitted = Emitted(*f);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(emitted[i].position.x, cases[i].expected.x);
    EXPECT_FLOAT_EQ(emitted[i].position.y, cases[i].expected.y);
    EXPECT_FLOAT_EQ(emitted[i].position.z, cases[i].expected.z);
  }
}

TEST(BackdropHaze, ALayerJumpsByTwiceItsSizeOnceTheCameraIsMoreThanOneSizeAway) {
  RegisterGameTypes();
  HeadlessHost host(Screen());
  std::string err;
  ASSERT_TRUE(host.LoadScene("BackdropHaze", &err)) << err;
  host.Step(1);
  Transform& camera = Runtime::Current()->FindWithTag("MainCamera")->transform();
  HazeLayer* fixed = On<HazeLayer>("Fixed Haze");
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dimension, Vector3(10, 20, 0));

  // One physics step per case, from the anchor at the origin; the layer does
  // not follow the camera (ParallaxFactor 0) and is 10 wide and 20 tall.
  struct Case {
    Vector2 camera;
    Vector3 anchor;
  };
  const Case cases[] = {
      {{0, 20}, {0, 0, 0}},      // exactly one size away: no jump
      {{0, 20.5f}, {0, 40, 0}},  // the camera climbed past it
      {{0, -20.5f}, {0, -40, 0}}, {{10.5f, 0}, {20, 0, 0}},
      {{-10.5f, 0}, {-20, 0, 0}}, {{-10.5f, 25}, {-20, 40, 0}},  // one step on each axis
      {{0, 100}, {0, 40, 0}},                                    // at most one step per physics step
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.camera.x) + ", " + std::to_string(c.camera.y));
    fixed->startPosition = Vector3();
    camera.SetPosition({c.camera.x, c.camera.y, -10});
    fixed->FixedUpdate();
    EXPECT_EQ(fixed->transform().position(), Vector3()) << "the new anchor counts from the next step";
    EXPECT_EQ(fixed->startPosition, c.anchor);
    fixed->FixedUpdate();
    EXPECT_EQ(fixed->transform().position(), c.anchor);
  }

  // Running on its own: a layer that follows 0.3 of the camera catches up one
  // jump per step and then stays within one size of the camera.
  HazeLayer* slow = On<HazeLayer>("Slow Haze");
  EXPECT_EQ(slow->startPosition, Vector3(1, 2, 0));
  camera.SetPosition({0, 100, -10});
  host.Step(30);
  Vector3 layer = slow->transform().position();
  EXPECT_FLOAT_EQ(slow->startPosition.y, 82);  // 2 + 40 + 40
  EXPECT_FLOAT_EQ(layer.y, 82 + 30);
  EXPECT_LE(std::fabs(layer.y - 100), 20);
}

TEST(BackdropDrift, AnObjectRisesOneUnitPerSecondUntilItsMoverIsDestroyed) {
  RegisterGameTypes();
  HeadlessHost host(Screen());
  std::string err;
  ASSERT_TRUE(host.LoadScene("BackdropHaze", &err)) << err;
  Transform& drifter = Runtime::Current()->Find("Drifter")->transform();
  struct Case {
    double until;  // seconds since the start
    float y;
  };
  // Past the end of one 10-second leg the next one carries on.
  const Case cases[] = {{2.5, 4.5f}, {9.0, 11}, {12.0, 14}, {25.0, 27}};
  double elapsed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.until);
    host.StepSeconds(c.until - elapsed);
    elapsed = c.until;
    EXPECT_NEAR(drifter.position().y, c.y, 0.1);
    EXPECT_FLOAT_EQ(drifter.position().x, 1);
  }
  Destroy(drifter.gameObject().GetComponent<InfiniteMove>());
  host.Step(1);
  float stopped = drifter.position().y;
  host.StepSeconds(3);
  EXPECT_EQ(drifter.position().y, stopped) << "the running leg dies with its mover";
  EXPECT_EQ(Tweens::System()->ActiveCount(), 0);
}

}  // namespace
}  // namespace wf
