// Animation state machines: transitions on parameters and triggers, state
// behaviours, keyframed child properties, controller errors.
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/anim/Animator.h"

namespace wf::test {
namespace {

// A function-local static, because the tests have no handle on the behaviours the controller
// creates and need one shared place for their notes. It outlives each test, so SetUp empties it.
std::vector<std::string>& Notes() {
  static std::vector<std::string> notes;
  return notes;
}

/// Writes "label.enter" / "label.exit" for every hook call.
class NoteState : public StateMachineBehaviour {
public:
  std::string label;
  // The string is the key a controller's JSON uses for this field. Any other key, such as "lable"
  // in ControllerMistakes, is rejected on reading.
  template <class F> static void Fields(F& f) { f.Add("label", &NoteState::label); }
  void OnStateEnter(Animator&, const std::string&) override { Notes().push_back(label + ".enter"); }
  void OnStateExit(Animator&, const std::string&) override { Notes().push_back(label + ".exit"); }
};

/// Sends the machine on as soon as its state is entered, as the hero's
/// reaction states do.
class TriggerOnEnter : public StateMachineBehaviour {
public:
  std::string trigger;
  template <class F> static void Fields(F& f) { f.Add("trigger", &TriggerOnEnter::trigger); }
  // Runs inside the enter hook, so the trigger is already set when the machine next looks at the
  // transitions of the state just entered.
  void OnStateEnter(Animator& a, const std::string&) override { a.SetTrigger(trigger); }
};

// Each test gets its own host with the AnimHand scene freshly loaded. Both raw pointers refer to
// objects inside that host, so they must not be used once another scene is loaded.
class Animation : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestTypes();
    // Both behaviour types must be registered before the scene loads, since reading a controller
    // fails on a behaviour type the registry does not know.
    BehaviourRegistry::Global().Register<NoteState>("NoteState");
    BehaviourRegistry::Global().Register<TriggerOnEnter>("TriggerOnEnter");
    Notes().clear();
    ASSERT_TRUE(host.LoadScene("AnimHand"));
    animator = host.runtime().Find("Hand")->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    finger = &host.runtime().Find("Finger")->transform();
  }
  int Count(const std::string& note) const {
    return static_cast<int>(std::count(Notes().begin(), Notes().end(), note));
  }
  HeadlessHost host{TestContent()};
  Animator* animator = nullptr;
  Transform* finger = nullptr;
};

TEST_F(Animation, AnIntegerParameterChangesTheStateAndEachEntryIsToldOnce) {
  host.Step();
  EXPECT_EQ(animator->CurrentStateName(), "Step0") << "the named default state, not the first listed";
  // Twenty more steps in the same state must add no second enter note, so the hook runs on entry
  // and not on each update.
  host.Step(20);
  EXPECT_EQ(Notes(), std::vector<std::string>{"step0.enter"});

  animator->SetInteger("phase", 1);
  host.Step();
  EXPECT_EQ(animator->CurrentStateName(), "Step1");
  // With phase at 1, the transition that asks for more than 1 stays shut however long the machine
  // runs. The 2 set below opens it.
  host.Step(40);
  EXPECT_EQ(Notes(), (std::vector<std::string>{"step0.enter", "step0.exit", "step1.enter"}));
  EXPECT_EQ(animator->GetInteger("phase"), 1);
  EXPECT_EQ(animator->CurrentStateName(), "Step1") << "Greater than 1 is strict";

  animator->SetInteger("phase", 2);
  host.Step();
  EXPECT_EQ(animator->CurrentStateName(), "Done");
  EXPECT_EQ(Count("step1.exit"), 1);
}

TEST_F(Animation, ATriggerMovesTheMachineOnce) {
  animator->SetInteger("phase", 1);
  host.Step(2);
  ASSERT_EQ(animator->CurrentStateName(), "Step1");
  animator->SetTrigger("poke");
  // The 30 steps leave ample time for a second round trip if either trigger survived its
  // transition. Step0's single entry dates from the start of the scene.
  host.Step(30);
  // Step1 -poke-> Poked, whose behaviour sets "back" -> Step1; had "poke" stayed
  // set, the machine would bounce between the two.
  EXPECT_EQ(Count("poked.enter"), 1);
  EXPECT_EQ(Count("step0.enter"), 1) << "Poked's own poke transition never fired";
  EXPECT_EQ(animator->CurrentStateName(), "Step1");

  // Setting and resetting before the next step leaves the machine nothing to see, so the entry
  // count stays at 1.
  animator->SetTrigger("poke");
  animator->ResetTrigger("poke");
  host.Step(5);
  EXPECT_EQ(Count("poked.enter"), 1);

  animator->SetTrigger("back");
  host.Step(5);
  EXPECT_EQ(animator->CurrentStateName(), "Step1") << "a trigger no transition uses stays set";
  animator->SetTrigger("poke");
  // Single steps from here on, because Poked lasts for only one: the first step enters it and the
  // next one leaves it through "back".
  host.Step();
  EXPECT_EQ(animator->CurrentStateName(), "Poked");
  host.Step();
  EXPECT_EQ(animator->CurrentStateName(), "Step1") << "the stored back trigger was consumed here";
  host.Step(5);
  // One entry from the first poke and one from this last poke; the poke that was reset adds none.
  EXPECT_EQ(Count("poked.enter"), 2);
}

TEST_F(Animation, KeyframedChildPropertiesFollowStateTime) {
  // Half a second in, the finger is halfway to its end at (2, 4). The tolerance allows for a step
  // that does not land exactly on the key time.
  host.StepSeconds(0.5);
  EXPECT_NEAR(finger->localPosition().x, 1, 0.05f);
  EXPECT_NEAR(finger->localPosition().y, 2, 0.05f);
  host.StepSeconds(1);
  // Exact equality works here because 1.5 s is past the last key, so the value is held and not
  // interpolated.
  EXPECT_EQ(finger->localPosition(), Vector3(2, 4, 0)) << "a state that does not loop holds its end";

  animator->SetInteger("phase", 1);
  host.Step();
  GameObject* glow = host.runtime().Find("Glow");
  ASSERT_NE(glow, nullptr);
  // Times add up from the entry into Step1: 0.1, 0.25, 0.35 and 0.6 s. The state lasts 0.5 s, so
  // 0.6 wraps to 0.1. The x scale reads 1.5 at 0.25 s and 1.2 at 0.1 s, and Glow is on at 0.1 s
  // but off at 0.35 s.
  host.StepSeconds(0.1);
  EXPECT_TRUE(glow->activeSelf());
  host.StepSeconds(0.15);
  EXPECT_NEAR(finger->localScale().x, 1.5f, 0.05f);
  EXPECT_EQ(finger->localScale().z, 1) << "a 2D scale key keeps z at 1";
  host.StepSeconds(0.1);
  EXPECT_FALSE(glow->activeSelf());
  host.StepSeconds(0.25);  // 0.6 s in: the looping state's second run, 0.1 s in
  EXPECT_NEAR(finger->localScale().x, 1.2f, 0.05f);
  EXPECT_TRUE(glow->activeSelf());
}

TEST_F(Animation, StateTimeRunsInScaledGameTime) {
  host.runtime().timeScale = 0.5f;
  // One second at half speed is 0.5 s of state time, so x is 1, the value the unscaled test finds
  // after 0.5 s.
  host.StepSeconds(1);
  EXPECT_NEAR(finger->localPosition().x, 1, 0.05f);
}

TEST_F(Animation, ExitTimeWaitsForTheStateAndTheTransitionBlends) {
  // Done is reached through Step1, with one step for each change of phase.
  animator->SetInteger("phase", 1);
  host.Step();
  animator->SetInteger("phase", 2);
  host.Step();
  ASSERT_EQ(animator->CurrentStateName(), "Done");
  // The condition for leaving holds from here on, yet the machine stays until the exit time, which
  // falls between 0.4 and 0.55 s into Done.
  animator->SetInteger("phase", 0);
  host.StepSeconds(0.4);
  EXPECT_EQ(animator->CurrentStateName(), "Done") << "not before its exit time";
  host.StepSeconds(0.15);
  // The target state's name is reported as soon as the transition starts, while the blend is still
  // running.
  EXPECT_EQ(animator->CurrentStateName(), "Step0");
  EXPECT_TRUE(animator->IsInTransition());
  // Done ends at y = -2 and Step0 starts at y = 0, so a value strictly between them shows that
  // both states contribute.
  EXPECT_GT(finger->localPosition().y, -2) << "blending from Done's end ...";
  EXPECT_LT(finger->localPosition().y, 0) << "... towards Step0's start";
  host.StepSeconds(0.5);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_GT(finger->localPosition().y, 0) << "Step0 alone drives the finger again";
}

TEST_F(Animation, UnknownParametersWarnAndChangeNothing) {
  host.Step();
  animator->SetInteger("phaze", 3);
  // A parameter that does not exist reads as 0, and the failed write above has not created it.
  EXPECT_EQ(animator->GetInteger("phaze"), 0);
  animator->SetTrigger("phase");  // an Int, not a trigger
  EXPECT_TRUE(host.log().Contains("no Int parameter 'phaze'", LogKind::Warning));
  EXPECT_TRUE(host.log().Contains("no Trigger parameter 'phase'", LogKind::Warning));
  EXPECT_EQ(animator->GetInteger("phase"), 0);
  // Play switches by name at once, with no step and no condition. A name that is not found returns
  // false and leaves the current state, here Done, in place.
  EXPECT_TRUE(animator->Play("Done"));
  EXPECT_FALSE(animator->Play("Nowhere"));
  EXPECT_EQ(animator->CurrentStateName(), "Done");
}

// Uses no fixture, because SetUp would load the valid AnimHand scene first.
TEST(AnimationErrors, ABadControllerNamesFileObjectAndField) {
  RegisterTestTypes();
  HeadlessHost host(TestContent());
  std::string error;
  EXPECT_FALSE(host.LoadScene("AnimBadController", &error));
  // The error must hold all four parts: the scene file, the object, the full path down to the
  // condition, and the reason.
  for (const char* part :
       {"AnimBadController", "Hand", "controller.states[0].transitions[0].conditions[0]", "'phase' is a number"})
    EXPECT_NE(error.find(part), std::string::npos) << part << " missing in: " << error;
}

TEST(AnimationErrors, ControllerMistakes) {
  // Without this, the "lable" case would fail as an unknown behaviour type and never reach the
  // check of its fields. "Wave" is left unregistered on purpose.
  BehaviourRegistry::Global().Register<NoteState>("NoteState");
  // Each controller is read straight through the codec, without a scene, and "says" is the part of
  // the message that must appear. For example, the key [0, 1] gives the value 1 at time 0, which
  // "active" refuses because it takes only true or false.
  struct Case {
    const char* json;
    const char* says;
  } cases[] = {
      {R"({"states": []})", "at least one state"},
      {R"({"states": [{"name": "A", "transitions": [{"to": "B"}]}]})", "no state 'B'"},
      {R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "go"}]}]}]})",
       "no parameter 'go'"},
      {R"({"parameters": [{"name": "t", "type": "Trigger"}],
           "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "t", "mode": "Equals", "threshold": 1}]}]}]})",
       "bool or trigger"},
      {R"({"states": [{"name": "A", "behaviours": [{"type": "Wave"}]}]})", "unknown state behaviour type 'Wave'"},
      {R"({"states": [{"name": "A", "behaviours": [{"type": "NoteState", "lable": "x"}]}]})",
       "unknown field of NoteState"},
      {R"({"states": [{"name": "A", "tracks": [{"path": "F", "property": "colour", "keys": [[0, 1]]}]}]})",
       "expected one of position, scale, active"},
      {R"({"states": [{"name": "A", "tracks": [{"path": "F", "property": "active", "keys": [[0, 1]]}]}]})",
       "expected true or false"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "declared twice"},
      {R"({"defaultState": "B", "states": [{"name": "A"}]})", "no state 'B'"},
  };
  for (auto& c : cases) {
    // A fresh context for each case, so that an error left by one case cannot satisfy the next.
    LoadContext ctx;
    ctx.file = "Hand.json";
    ctx.field = "controller";
    AnimatorController out;
    EXPECT_FALSE(FieldCodec<AnimatorController>::Read(Json::parse(c.json), out, ctx)) << c.json;
    EXPECT_NE(ctx.error.find(c.says), std::string::npos) << ctx.error;
  }
}

}  // namespace
}  // namespace wf::test
