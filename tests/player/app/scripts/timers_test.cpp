#include "tests/player/app/scripts/script_window_fixture.h"
