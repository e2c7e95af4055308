// The game's own components in a damaged level file: a count or an amount
// outside what the game can hold (stars of a starfield, a tank's units, a
// turret's period) gives one error naming the file, the object, the component
// and the field.
#include <gtest/gtest.h>

#include <string>

#include "app/GameTypes.h"
#include "platform/host/Hosts.h"
#include "platform/scene/SceneLoader.h"

namespace wf {
namespace {

TEST(HostileGameFiles, CountsAndAmountsOutOfRangeNameFileObjectComponentAndField) {
  RegisterGameTypes();
  struct Case {
    const char* component;
    const char* field;
    const char* value;
    const char* says;
  } cases[] = {
      // A billion stars would be made, each a particle, at the first frame.
      {"Starfield", "MaxStars", "1000000000", "must be from 0 to 10000, got 1000000000"},
      // Near an int's limit, the next unit added overflows.
      {"Tank", "Quantity", "2147483647", "must be from 0 to 1e+06"},
      {"Tank", "Volume", "-1", "must be from 0 to 1e+06"},
      {"Tank", "Traction", "4000000000", "number out of range"},
      {"PlayerTank", "Initial", "-2147483648", "must be from -1e+06 to 1e+06"},
      {"VortexRenderer", "arms", "100000", "must be from 0 to 64"},
      // A period of 0 would fire every frame, without end.
      {"Turret", "_period", "0", "must be from 0.05 to 1e+06"},
      {"Projectile", "_lifetime", "1e300", "number out of range"},
      {"Projectile", "_lifetime", "100000", "must be from 0 to 10000"},
  };
  HeadlessHost host;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.component) + "." + c.field);
    const std::string text = std::string(R"({ "objects": [ { "name": "Thing", "components": [ { "type": ")") +
                             c.component + R"(", ")" + c.field + R"(": )" + c.value + " } ] } ] }";
    LoadedScene out;
    std::string err;
    EXPECT_FALSE(host.runtime().loader().BuildSceneFromText(text, "level.json", out, err));
    for (const std::string& m :
         {std::string("level.json"), std::string("object 'Thing'"), "component '" + std::string(c.component) + "'",
          "field '" + std::string(c.field) + "'", std::string(c.says)})
      EXPECT_NE(err.find(m), std::string::npos) << err << " lacks " << m;
  }
}

}  // namespace
}  // namespace wf
