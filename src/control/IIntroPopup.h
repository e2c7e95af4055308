// The intro tutorial's popup (and a level's hint card), as the controls see
// it: while its scene object is active the slingshot, its drag line, the swipe
// and the guiding control ignore the pointer. The popups implement it from
// the feedback module above; the controls find them by this type.
#pragma once

namespace wf {

class IIntroPopup {
public:
  virtual ~IIntroPopup() = default;
};

}  // namespace wf
