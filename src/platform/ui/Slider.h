// A slider: a value in [minValue, maxValue] shown by stretching fillRect (and
// moving handleRect) from the left. Interactive sliders follow the pointer
// across their own rectangle; the fuel bar uses one only as a display.
#pragma once
#include "platform/ui/Selectable.h"

namespace wf {

class Slider : public Selectable, public IDragHandler {
public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  /// Values snap to whole numbers.
  bool wholeNumbers = false;
  /// Called with the new value whenever it changes, except through SetValueWithoutNotify.
  FloatEventHook onValueChanged;

  template <class F> static void Fields(F& f) {
    Selectable::Fields(f);
    f.Add("fillRect", &Slider::fillRect);
    f.Add("handleRect", &Slider::handleRect);
    f.Add("minValue", &Slider::minValue_);
    f.Add("maxValue", &Slider::maxValue_);
    f.Add("wholeNumbers", &Slider::wholeNumbers);
    f.Add("value", &Slider::value_);
    f.Add("onValueChanged", &Slider::onValueChanged);
  }

  float value() const { return value_; }
  /// Clamps (and rounds, with wholeNumbers) into the range; notifies when the value changed.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  /// Changing the range re-clamps the value, notifying when that changes it.
  void SetMinValue(float v);
  void SetMaxValue(float v);
  /// The value as 0..1 of the range (0 for an empty range).
  float normalizedValue() const;
  void SetNormalizedValue(float v);

  void Awake() override;
  void OnPointerDown(Vector2 screenPoint) override;
  void OnBeginDrag(Vector2 pressPoint, Vector2 screenPoint) override;
  void OnDrag(Vector2 screenPoint) override;
  void OnEndDrag(Vector2) override {}

private:
  void Set(float v, bool notify);
  float Clamp(float v) const;
  void UpdateVisuals();
  void FollowPointer(Vector2 screenPoint);

  float minValue_ = 0;
  float maxValue_ = 1;
  float value_ = 0;
};

}  // namespace wf
