// Enhanced-metafile (EMF) record player over QPainter, written from the published EMF
// format; it stands in for PlayEnhMetaFile. It covers what real pictures use: the header
// frame, map modes, window/viewport and world transforms, saved states, pens, brushes,
// fonts and stock objects, lines, shapes, poly-shapes and Béziers in 32- and 16-bit forms,
// paths, clip rectangles, regions and paths, wide and ANSI text, and DIB blits. EMF+ comment
// records and unknown records are passed over.
//
// Every record is checked before it is used; a damaged picture draws what came before the
// damage.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/emf_header.h"
#include "platform/base/rect.h"

class QPainter;

namespace kov {

// How a playback ended.
enum class EmfPlayResult { Complete, Damaged, NotAMetafile };

// Plays the metafile so that its frame fills dest (right and bottom inclusive, as the
// platform's call took it; a dest with right < left or bottom < top mirrors the picture).
// The painter's own transform and clip stay in force beneath the picture's; its state is
// restored afterwards.
EmfPlayResult PlayEnhMetaFile(QPainter& painter, std::span<const uint8_t> emf, const Rect& dest);

}  // namespace kov
