// A lower module that reaches up: the layering check must refuse this.
#pragma once
#include "high/High.h"
