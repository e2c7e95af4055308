// The UI module in one include: canvases and layout, graphics, controls,
// scroll views, raycasts and event hooks.
#pragma once
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHook.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
