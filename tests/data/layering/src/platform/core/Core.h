// The engine layer reaching into game code, and a lower engine folder
// reaching a higher one: both refused.
#pragma once
#include "low/Low.h"
#include "platform/host/Host.h"
