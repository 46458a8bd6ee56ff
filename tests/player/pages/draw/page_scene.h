// The page that the window test paints: every kind of renderer that the page can show
// without companions, over a tiled background.
#pragma once
#include "writers/document_record_writer.h"

namespace kov::test {

inline constexpr int kSceneWidth = 320;
inline constexpr int kSceneHeight = 240;

DocumentRecordSpec GrabScene();

}  // namespace kov::test
