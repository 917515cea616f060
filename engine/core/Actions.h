#pragma once
// Every action of the engine in one include.
#include "core/Action.h"
#include "core/ActionEase.h"
#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Animation.h"
