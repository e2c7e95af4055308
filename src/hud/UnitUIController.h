// A display of a value out of a total (the fuel bar, the star slots, the
// result stars). A feeder on the same object writes it every frame.
#pragma once

namespace wf {

class IUnitUIController {
public:
  virtual ~IUnitUIController() = default;
  virtual int GetValue() const = 0;
  virtual void SetValue(int value) = 0;
  virtual int GetTotal() const = 0;
  virtual void SetTotal(int total) = 0;
};

}  // namespace wf
