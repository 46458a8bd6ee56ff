#include "platform/base/strings.h"
