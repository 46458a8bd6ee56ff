// Plays an enhanced metafile into a small offscreen picture, once upright and once
// mirrored, and reads it as the metafile record of a project would carry it.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "imaging/draw/emf_player.h"

// Fontconfig keeps the patterns of every face name it was asked for (and the inputs name
// many) until the process ends; those are its caches, not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "emf_fuzzer";
  static char* argv[] = {name, nullptr};
  // Fonts need the application; it goes before the process ends, so that the leak checker
  // sees the font database freed.
  static QGuiApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto* a = new QGuiApplication(argc, argv);
    std::atexit([] { delete QGuiApplication::instance(); });
    return a;
  }();
  (void)app;
  QImage canvas(160, 120, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  const std::span<const uint8_t> bytes(data, size);
  kov::PlayEnhMetaFile(painter, bytes, kov::Rect{0, 0, 160, 120});
  kov::PlayEnhMetaFile(painter, bytes, kov::Rect{150, 110, 10, 10});
  return 0;
}
