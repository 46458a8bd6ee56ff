#include "platform/base/numbers.h"
