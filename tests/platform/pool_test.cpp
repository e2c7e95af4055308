// Object pools: a recycled effect is indistinguishable from a freshly built
// one, stays out of the world while it waits, and is given up when it no
// longer has its template's shape. Played with the game's own effect templates.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/GameTypes.h"
#include "effects/FxManager.h"
#include "platform/host/Hosts.h"
#include "platform/render/Particles.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TemplatePools.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "resources/SpriteCollectingAnimation.h"

namespace wf {
namespace {

// Everything an instance shows and does, object by object, depth first:
// names, flags, poses, components with their state, every particle.
std::string Snapshot(GameObject& go, int depth = 0) {
  std::ostringstream s;
  s.precision(9);
  const Transform& t = go.transform();
  s << std::string(static_cast<size_t>(depth), ' ') << go.name << " tag=" << go.tag << " self=" << go.activeSelf()
    << " hier=" << go.activeInHierarchy() << " pos=" << t.position().x << "," << t.position().y << ","
    << t.position().z << " rot=" << t.rotation() << " scale=" << t.localScale().x << "," << t.localScale().y << "\n";
  for (const auto& c : go.components()) {
    s << std::string(static_cast<size_t>(depth) + 2, ' ') << c->TypeName() << " on=" << c->enabled()
      << " live=" << c->isActiveAndEnabled();
    if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) {
      s << " playing=" << ps->isPlaying() << " burst=" << ps->burst << " size=" << ps->main.startSize.constant()
        << " colour=" << ps->color.r << "," << ps->color.a << " n=" << ps->particleCount();
      for (int i = 0; i < ps->particleCount(); ++i) {
        const Particle& p = ps->particle(i);
        s << " [" << p.position.x << "," << p.position.y << " v=" << p.velocity.x << "," << p.velocity.y
          << " life=" << p.remainingLifetime << "/" << p.startLifetime << " c=" << p.startColor.r << ","
          << p.startColor.g << "," << p.startColor.b << "]";
      }
    } else if (auto* text = dynamic_cast<Text*>(c.get())) {
      s << " text=" << text->text << " size=" << text->fontSize << " colour=" << text->color.r << ","
        << text->color.a << " tint=" << text->tintColor().a;
    } else if (auto* rect = dynamic_cast<RectTransform*>(c.get())) {
      s << " at=" << rect->anchoredPosition().x << "," << rect->anchoredPosition().y << " size=" << rect->sizeDelta().x;
    } else if (auto* fly = dynamic_cast<SpriteCollectingAnimation*>(c.get())) {
      // The sprite is the instance's own child, not another instance's.
      GameObject* sprite = fly->_sprite.get();
      s << " sprite=" << (sprite ? sprite->name : "none")
        << " own=" << (sprite && sprite->transform().parent() == &go.transform()) << " duration=" << fly->_duration;
    }
    s << "\n";
  }
  for (Transform* ch : t.children()) s << Snapshot(ch->gameObject(), depth + 1);
  return s.str();
}

bool InWorld(Runtime& rt, const GameObject* go) {
  for (const auto& o : rt.objects())
    if (o.get() == go) return true;
  return false;
}

class PoolTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGameTypes();
    HeadlessHost::Options o;
    o.contentRoot = WF_SOURCE_ROOT;
    host = std::make_unique<HeadlessHost>(o);
    ASSERT_TRUE(host->runtime().LoadSceneText(R"({ "objects": [ { "name": "Ground" } ] })", "Assets/Scenes/Pool.json"));
  }
  Runtime& rt() { return host->runtime(); }
  PrefabRef Template(const std::string& ref) {
    std::string error;
    PrefabRef p = rt().loader().LoadPrefab(ref, error);
    EXPECT_TRUE(p) << error;
    return p;
  }
  std::unique_ptr<HeadlessHost> host;
};

TEST_F(PoolTest, ARecycledEffectStartsAndPlaysAsAFreshOne) {
  struct Case {
    const char* ref;
    int frames;  // played before the comparison
  };
  // Particles in the world, a burst with a child system, and a HUD template
  // whose component points at its own child.
  for (Case c : {Case{"Prefabs/Fx/Kick", 12}, Case{"Prefabs/Fx/ShipBurst", 20}, Case{"Prefabs/HUD/StarsCollecting", 3}}) {
    SCOPED_TRACE(c.ref);
    PrefabRef fx = Template(c.ref);
    ASSERT_TRUE(rt().pools().Warm(fx, 1));
    const RandomSource rng = rt().random();
    GameObject* first = Instantiate(fx, Vector3(2, 3, 0));
    ASSERT_NE(first, nullptr);
    host->Step(c.frames);
    const std::string played = Snapshot(*first);
    const uint64_t firstId = first->id();
    Ref<GameObject> old(first);

    // Changed every way it can be while in play, then finished.
    first->transform().SetLocalScale(Vector3(3, 3, 1));
    first->name = "Renamed";
    for (Transform* ch : first->transform().children()) ch->gameObject().SetActive(false);
    first->ForEachComponent<ParticleSystem>([](ParticleSystem& ps) {
      ps.burst = 1;
      ps.color = Color(0, 0, 0, 0.5f);
      ps.Stop();
    });
    for (auto* text : first->GetComponentsInChildren<Text>(true)) {
      text->text = "x";
      text->CrossFadeColor(Color(1, 1, 1, 0), 0, true, true);
    }
    Destroy(first);
    host->Step(1);
    EXPECT_FALSE(old) << "a reference to a finished effect reads as null";
    EXPECT_FALSE(InWorld(rt(), first)) << "a pooled instance is outside the world";

    rt().random() = rng;  // the same draws as the first time
    GameObject* second = Instantiate(fx, Vector3(2, 3, 0));
    ASSERT_EQ(second, first) << "the finished instance is the one recycled";
    EXPECT_GT(second->id(), firstId) << "a recycled instance is a new object";
    EXPECT_FALSE(old) << "an old reference does not see the new incarnation";
    host->Step(c.frames);
    EXPECT_EQ(Snapshot(*second), played);
    Destroy(second);
    host->Step(1);
  }
}

TEST_F(PoolTest, AnInstanceThatChangedShapeIsNotRecycled) {
  PrefabRef fx = Template("Prefabs/Fx/ShipBurst");
  ASSERT_TRUE(rt().pools().Warm(fx, 1));
  GameObject* a = Instantiate(fx, Vector3());
  // A child destroyed apart from its root.
  Destroy(&a->transform().GetChild(0)->gameObject());
  host->Step(1);
  Destroy(a);
  host->Step(1);
  EXPECT_EQ(rt().pools().InstanceCount(fx.get()), 0) << "given up";
  GameObject* b = Instantiate(fx, Vector3());
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->transform().childCount(), 1) << "a whole new one, built";
  // A component added while in play.
  b->AddComponent<ParticleSystem>();
  Destroy(b);
  host->Step(1);
  EXPECT_EQ(rt().pools().FreeCount(fx.get()), 0);
  GameObject* c = Instantiate(fx, Vector3());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->components().size(), 1u);
}

TEST_F(PoolTest, AnEffectsTimedEndDoesNotReachTheNextUserOfItsInstance) {
  PrefabRef fx = Template("Prefabs/Fx/Kick");
  ASSERT_TRUE(rt().pools().Warm(fx, 1));
  GameObject* first = FxManager::RunFx(fx, Vector3());  // ends in FxManager::kLifetime
  host->StepSeconds(1);
  Destroy(first);  // ended early
  host->Step(1);
  GameObject* second = FxManager::RunFx(fx, Vector3());
  ASSERT_EQ(second, first);
  Ref<GameObject> live(second);
  host->StepSeconds(FxManager::kLifetime - 0.5f);  // past the first one's end
  EXPECT_TRUE(live) << "the first incarnation's end left the second alone";
  host->StepSeconds(1);
  EXPECT_FALSE(live) << "its own end came";
}

TEST_F(PoolTest, TemplatesWithComponentsThatCannotBeRecycledAreLeftAlone) {
  PrefabRef ship = Template("Prefabs/Level/Ship");
  std::string why;
  EXPECT_FALSE(rt().pools().Warm(ship, 1, &why));
  EXPECT_NE(why.find("cannot be recycled"), std::string::npos) << why;
  EXPECT_NE(why.find("Prefabs/Level/Ship"), std::string::npos) << why;
  EXPECT_FALSE(rt().pools().Pooled(ship.get()));
  EXPECT_NE(Instantiate(ship, Vector3()), nullptr) << "built as before";
}

}  // namespace
}  // namespace wf
