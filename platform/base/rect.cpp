#include "platform/base/rect.h"
