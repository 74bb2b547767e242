#pragma once
// Everything a script is written in.
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/dragonfly.h"
#include "scripts/primitives/map.h"
#include "scripts/primitives/revive.h"
#include "scripts/primitives/row_context.h"
#include "scripts/primitives/screen_cleaning.h"
#include "scripts/primitives/search.h"
#include "scripts/primitives/steps.h"
#include "scripts/primitives/template_lists.h"
