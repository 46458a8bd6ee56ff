// The object record in its reading order, with the version gates of the format and the
// upgrades that bring older records to the current meaning of their fields.
#include "player/pages/page_object.h"
#include "player/pages/stored_picture.h"

namespace kov {

namespace {

constexpr size_t kPointBytes = 8;

void ReadPointList(ArchiveReader& ar, std::vector<Point>& points) {
  points.clear();
  const int32_t count = ar.ReadInt();
  if (count <= 0) return;
  ar.RequireItems(static_cast<uint64_t>(count), kPointBytes);
  points.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    Point p;
    p.x = ar.ReadInt();
    p.y = ar.ReadInt();
    points.push_back(p);
  }
}

uint8_t ReadSwitch(ArchiveReader& ar) {
  return ar.ReadByte() != 0 ? 1 : 0;
}

}  // namespace

void CPageObject::Serialize(ArchiveReader& ar, IRecordContext& ctx) {
  const int v = ar.Version();
  // A layout a previous read left pending is made first, as it would have been then.
  EnsureImageLayout();
  m_imageView.firstUse = 0;
  m_font = ctx.InitialObjectFont();

  for (std::string& argument : m_arguments) argument = ar.ReadString();
  m_action = static_cast<ObjectAction>(ar.ReadInt());
  int32_t kind = ar.ReadInt();
  const bool extended = kind < 0;
  if (extended) kind = ar.ReadInt();
  m_kind = static_cast<ObjectKind>(kind);
  m_rect.left = ar.ReadInt();
  m_rect.top = ar.ReadInt();
  m_rect.right = ar.ReadInt();
  m_rect.bottom = ar.ReadInt();
  m_name = ar.ReadString();
  for (size_t i = 0; i < 5; ++i) m_params[i] = ar.ReadInt();
  m_hoverTarget = ar.ReadString();
  m_clickTarget = ar.ReadString();
  m_hoverMode = static_cast<HoverTargetMode>(ar.ReadInt());
  m_clickMode = static_cast<ClickTargetMode>(ar.ReadInt());
  if (v > 1) {
    m_secondClickTarget = ar.ReadString();
    m_secondClickMode = static_cast<ClickTargetMode>(ar.ReadInt());
  }
  m_reactsToMouse = ar.ReadInt();
  m_cloneFlag = ar.ReadInt();
  if (m_cloneFlag == 0) ReadImageBlocks(ar, ctx);
  SerializePoints(ar);
  m_hidden = ar.ReadInt();
  m_hiddenAtEntry = ar.ReadInt();
  m_shown = ar.ReadInt();
  for (size_t i = 5; i < 11; ++i) m_params[i] = ar.ReadInt();
  m_opacity = ar.ReadDouble();
  m_wordA = ar.ReadInt();
  m_wordB = ar.ReadInt();
  m_text = ar.ReadString();

  m_groupMembers.clear();
  const int32_t members = ar.ReadInt();
  if (members > 0) {
    ar.RequireItems(static_cast<uint64_t>(members), 1);
    for (int32_t i = 0; i < members; ++i) m_groupMembers.push_back(ar.ReadString());
  }

  ReadFont(ar);

  if (ar.ReadInt() != 0) {
    auto metafile = std::make_unique<CMMetaFile>();
    metafile->Serialize(ar);
    m_metafile = std::move(metafile);
  }

  if (extended && v > 3) {
    m_pressScript.Serialize(ar);
    m_clickScript.Serialize(ar);
    Script(AnyObjectFields::kThirdScript).Serialize(ar);
  }
  if (v > 6 && m_kind == ObjectKind::ANIMATEDGIF) {
    m_timerId = ctx.ClaimGifTimerId(ar.ReadInt());
    const int32_t size = ar.ReadInt();
    if (size > 0) {
      const auto bytes = ar.ReadSpan(static_cast<size_t>(size));
      CreateGifAnimation();
      // A stream that does not decode leaves an empty animation, which draws nothing.
      m_gifAnimation->LoadFromMemory(bytes.data(), bytes.size());
    }
  }
  if (v > 11) {
    m_tooltipFlag = ar.ReadInt();
    if (m_tooltipFlag != 0) m_tooltipText = ar.ReadString();
  }
  if (v > 14) {
    Script(AnyObjectFields::kFourthScript).Serialize(ar);
    Script(AnyObjectFields::kFifthScript).Serialize(ar);
  }
  if (v > 15) Script(AnyObjectFields::kSixthScript).Serialize(ar);

  ApplyUpgradesAtoC(v);

  if (v > 22) {
    m_imageView.fitted = ReadSwitch(ar);
    m_imageView.origin.x = ar.ReadInt();
    m_imageView.origin.y = ar.ReadInt();
    m_imageView.scrollBars = ReadSwitch(ar);
    m_imageView.pan = ReadSwitch(ar);
    m_imageView.keepZoom = ReadSwitch(ar);
    m_imageView.zoom = ar.ReadInt();
    m_imageView.keepAspect = ReadSwitch(ar);
    m_imageView.wholeRectHit = ReadSwitch(ar);
    m_imageView.backgroundColor = ar.ReadU32();
  }
  if (v > 23) m_imageView.secondDisplay = ReadSwitch(ar);

  ApplyUpgradesDtoG(v);
  // The layout resamples the picture to whatever the record's rectangle and zoom ask;
  // it is made at the object's first use, so reading costs no more than the record's
  // own bytes.
  m_pendingLayout |= kLayoutAfterRead;
}

void CPageObject::SerializePoints(ArchiveReader& ar) {
  ReadPointList(ar, m_polygon);
  if (ar.Version() > 21) {
    ReadPointList(ar, m_basePolygon);
    m_basePolygonSize.cx = ar.ReadInt();
    m_basePolygonSize.cy = ar.ReadInt();
  }
}

void CPageObject::ReadFont(ArchiveReader& ar) {
  m_font.lfHeight = ar.ReadInt();
  m_font.lfWidth = ar.ReadInt();
  m_font.lfEscapement = ar.ReadInt();
  m_font.lfOrientation = ar.ReadInt();
  m_font.lfWeight = ar.ReadInt();
  m_font.lfItalic = ar.ReadByte();
  m_font.lfUnderline = ar.ReadByte();
  m_font.lfStrikeOut = ar.ReadByte();
  m_font.lfCharSet = ar.ReadByte();
  m_font.lfOutPrecision = ar.ReadByte();
  m_font.lfClipPrecision = ar.ReadByte();
  m_font.lfQuality = ar.ReadByte();
  m_font.lfPitchAndFamily = ar.ReadByte();
  // A name that does not fit the 31 characters of a face name leaves the face as it was.
  m_font.SetFaceName(ar.ReadString());
}

}  // namespace kov
