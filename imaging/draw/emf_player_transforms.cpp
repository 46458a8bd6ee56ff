// EMF records of the map modes, the window and viewport and the world transform, and the
// transforms they make up.
#include <cmath>

#include "imaging/draw/internal/emf_player_impl.h"

namespace kov::emf {

// Stores the window, viewport, map mode and world transform, and computes the mappings that follow
// from them. The records only change numbers in m_state, and Page works its matrix out afresh at
// each call, so their order matters only through the values they leave. SetUpPlayback has to run
// before drawing: it fixes the mapping from the picture's frame to the target and the pixel
// density that the metric map modes need. Zero extents are kept out here because Page divides by
// the window extents.
bool Player::PlayTransformRecord(uint32_t type, const Rec& r) {
  auto need = [&](uint32_t n) { return r.size >= n; };
  switch (type) {
    case EMR_SETWINDOWEXTEX:
    case EMR_SETVIEWPORTEXTEX: {
      if (!need(16)) return false;
      const double cx = r.Coord(8), cy = r.Coord(12);
      // Extents apply to the two free map modes only, and never a zero one.
      if (cx == 0 || cy == 0 || (m_state.mapMode != MM_ISOTROPIC && m_state.mapMode != MM_ANISOTROPIC))
        return true;
      if (type == EMR_SETWINDOWEXTEX) {
        m_state.windowExtX = cx;
        m_state.windowExtY = cy;
      } else {
        m_state.viewportExtX = cx;
        m_state.viewportExtY = cy;
      }
      return true;
    }
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
      if (!need(24)) return false;
      const double xn = r.Coord(8), xd = r.Coord(12), yn = r.Coord(16), yd = r.Coord(20);
      if (xd == 0 || yd == 0 || xn == 0 || yn == 0 ||
          (m_state.mapMode != MM_ISOTROPIC && m_state.mapMode != MM_ANISOTROPIC))
        return true;
      double& ex = type == EMR_SCALEWINDOWEXTEX ? m_state.windowExtX : m_state.viewportExtX;
      double& ey = type == EMR_SCALEWINDOWEXTEX ? m_state.windowExtY : m_state.viewportExtY;
      // Extents stay whole numbers: 100 scaled by 1/3 becomes 33. A result of 0, such as 1 scaled
      // by 1/2, is raised to 1 so that Page can divide by it.
      ex = std::trunc(ex * xn / xd);
      ey = std::trunc(ey * yn / yd);
      if (ex == 0) ex = 1;
      if (ey == 0) ey = 1;
      return true;
    }
    case EMR_SETWINDOWORGEX:
      if (!need(16)) return false;
      m_state.windowOrgX = r.Coord(8);
      m_state.windowOrgY = r.Coord(12);
      return true;
    case EMR_SETVIEWPORTORGEX:
      if (!need(16)) return false;
      m_state.viewportOrgX = r.Coord(8);
      m_state.viewportOrgY = r.Coord(12);
      return true;
    case EMR_SETMAPMODE:
      if (!need(12)) return false;
      SetMapMode(r.I32(8));
      return true;
    case EMR_SETWORLDTRANSFORM:
      if (!need(32)) return false;
      // A matrix with unusable numbers is ignored and the previous one stays in force.
      if (Finite(r, 8, 6)) m_state.world = XForm(r, 8);
      return true;
    case EMR_MODIFYWORLDTRANSFORM: {
      if (!need(36)) return false;
      if (!Finite(r, 8, 6)) return true;
      const QTransform x = XForm(r, 8);
      switch (r.U32(32)) {
        case 1:
          m_state.world = QTransform();
          break;
        case 2:
          // Here x applies before the existing transform, in mode 3 after it. With a world shift
          // of 10 and x doubling, a coordinate of 5 becomes 20 in this mode and 30 in mode 3.
          m_state.world = x * m_state.world;
          break;
        case 3:
          m_state.world = m_state.world * x;
          break;
        case 4:
          m_state.world = x;
          break;
        default:
          break;
      }
      return true;
    }
    default:
      return true;
  }
}

// Maps the frame, given in 0.01 mm, onto `dest`. A device 1920 pixels and 480 mm wide has kx =
// 0.04, so a frame 10000 wide covers 400 pixels, and a target 800 wide gives sx = 2.
void Player::SetUpPlayback(const Rect& dest) {
  const EmfHeader& h = m_header;
  // Reference-device pixels per 0.01 mm.
  double kx = 0, ky = 0;
  if (h.millimeters.cx > 0 && h.millimeters.cy > 0 && h.device.cx > 0 && h.device.cy > 0) {
    kx = double(h.device.cx) / (h.millimeters.cx * 100.0);
    ky = double(h.device.cy) / (h.millimeters.cy * 100.0);
  }
  double fl = h.frame.left * kx, ft = h.frame.top * ky, fr = h.frame.right * kx, fb = h.frame.bottom * ky;
  // An empty frame, or a header without device sizes, falls back to the bounds, which need no
  // conversion to pixels.
  if (!(fr - fl > 0) || !(fb - ft > 0)) {
    fl = h.bounds.left;
    ft = h.bounds.top;
    fr = h.bounds.right;
    fb = h.bounds.bottom;
  }
  // An empty extent counts as 1 to avoid a division by zero.
  const double fw = fr - fl > 0 ? fr - fl : 1;
  const double fh = fb - ft > 0 ? fb - ft : 1;
  const double sx = (double(dest.right) - dest.left) / fw;
  const double sy = (double(dest.bottom) - dest.top) / fh;
  m_playback = QTransform(sx, 0, 0, sy, dest.left - fl * sx, dest.top - ft * sy);
  // Without usable device sizes, 96 pixels per inch is assumed.
  m_pixelsPerMmX = kx > 0 ? kx * 100 : 96 / 25.4;
  m_pixelsPerMmY = ky > 0 ? ky * 100 : 96 / 25.4;
}

QTransform Player::Page() const {
  const DcState& s = m_state;
  double sx = 1, sy = 1;
  auto metric = [&](double mmPerUnit) {
    sx = m_pixelsPerMmX * mmPerUnit;
    // The metric modes have y pointing up, hence the minus.
    sy = -m_pixelsPerMmY * mmPerUnit;
  };
  switch (s.mapMode) {
    case MM_LOMETRIC:
      metric(0.1);
      break;
    case MM_HIMETRIC:
      metric(0.01);
      break;
    case MM_LOENGLISH:
      metric(0.254);
      break;
    case MM_HIENGLISH:
      metric(0.0254);
      break;
    case MM_TWIPS:
      metric(25.4 / 1440);
      break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
      sx = s.viewportExtX / s.windowExtX;
      sy = s.viewportExtY / s.windowExtY;
      if (s.mapMode == MM_ISOTROPIC) {
        // Both axes take the smaller scale and keep their own signs: 2 and -3 become 2 and -2.
        const double m = std::min(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(m, sx);
        sy = std::copysign(m, sy);
      }
      break;
    default:
      break;
  }
  // The window origin lands on the viewport origin: with origins 10 and 50 and a scale of 2, x =
  // 10 gives 20 + 50 - 20 = 50.
  return QTransform(sx, 0, 0, sy, s.viewportOrgX - s.windowOrgX * sx, s.viewportOrgY - s.windowOrgY * sy);
}

// The valid modes are consecutive, so a range check suffices. Stored extents are kept and count
// again when a free mode returns.
void Player::SetMapMode(int mode) {
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return;
  m_state.mapMode = mode;
}

// Also rejects magnitudes above 1e9, which are finite but would make later products useless. The
// caller must have checked the record's size first.
bool Player::Finite(const Rec& r, size_t off, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(r.F32(off + 4 * static_cast<size_t>(i))) ||
        std::fabs(r.F32(off + 4 * static_cast<size_t>(i))) > 1e9f)
      return false;
  return true;
}

// The six floats are in QTransform's own order: the 2 by 2 part row by row, then the translation.
QTransform Player::XForm(const Rec& r, size_t off) {
  return QTransform(r.F32(off), r.F32(off + 4), r.F32(off + 8), r.F32(off + 12), r.F32(off + 16),
                    r.F32(off + 20));
}

}  // namespace kov::emf
