#include "platform/base/archive_reader.h"
