#include "platform/base/winpath.h"
