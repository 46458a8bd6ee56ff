/* The test plug-ins' call log: one line a call, appended to the file that
 * KOV_PLUGIN_LOG names (nothing without it). */
#ifndef KOV_TEST_PLUGIN_LOG_H
#define KOV_TEST_PLUGIN_LOG_H

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

static void PluginLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void PluginLog(const char* format, ...) {
  const char* path = getenv("KOV_PLUGIN_LOG");
  if (path == NULL || *path == '\0') return;
  FILE* file = fopen(path, "a");
  if (file == NULL) return;
  va_list arguments;
  va_start(arguments, format);
  vfprintf(file, format, arguments);
  va_end(arguments);
  fputc('\n', file);
  fclose(file);
}

/* The mouse level from KOV_PLUGIN_MOUSE, 0 without it. */
static __attribute__((unused)) int PluginMouseLevel(void) {
  const char* level = getenv("KOV_PLUGIN_MOUSE");
  return level ? atoi(level) : 0;
}

#endif
