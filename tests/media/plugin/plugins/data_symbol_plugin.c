/* Data where exports are looked for: none of these may be called. */
#include <stdint.h>

#include "tests/media/plugin/plugins/plugin_log.h"

__attribute__((visibility("default"))) int32_t GetType[4] = {7, 7, 7, 7};
__attribute__((visibility("default"))) char Copyright[] = "data, not a function";
__attribute__((visibility("default"))) uint8_t Tick[64];
__attribute__((visibility("default"))) void Tock(void) {
  PluginLog("Tock");
}
