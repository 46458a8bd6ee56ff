#include "player/app/font_warm_up.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QStringList>
#include <thread>

namespace kov {

namespace {

// Held by pointer, so that a program that exits without finishing (a script's exit) does
// not destroy a running thread.
std::thread* g_configuration = nullptr;
std::thread* g_list = nullptr;

void Finish(std::thread*& thread) {
  if (!thread) return;
  thread->join();
  delete thread;
  thread = nullptr;
}

}  // namespace

void StartFontConfigurationRead() {
  if (!g_configuration) g_configuration = new std::thread([] { FcInit(); });
}

void StartFontListRead() {
  Finish(g_configuration);
  if (!g_list) g_list = new std::thread([] { QFontDatabase::families(); });
}

void FinishFontReads() {
  Finish(g_configuration);
  Finish(g_list);
}

}  // namespace kov
