// Test-only writer of the document record (pages, window polygon, master page and layer,
// window-shape mask, embedded files) and of the window settings around it, with every
// field and version gate. Shares no code with the readers.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "writers/archive_writer.h"
#include "writers/page_record_writer.h"

namespace kov {

enum class EmbeddedDataForm {
  kPlain,   // before version 11: int size, then the bytes
  kStored,  // version 11 on: int size, int packed 0, the bytes
  kZlib,    // version 11 on: int size, int packed length, the zlib bytes
  kFields,  // version 11 on: `size` and `packed` as given, then `data` as it is
};

struct EmbeddedFileSpec {
  int32_t kind = 10;
  std::string name;
  std::vector<uint8_t> data;
  // kPlain below version 11 and kStored from it when not set.
  std::optional<EmbeddedDataForm> form;
  int32_t size = 0;    // kFields
  int32_t packed = 0;  // kFields
};

EmbeddedFileSpec FileRecord(int32_t kind, std::string name, std::vector<uint8_t> data,
                            std::optional<EmbeddedDataForm> form = std::nullopt);
// kFields: any size and packed length in front of `data`.
EmbeddedFileSpec FileRecordFields(int32_t kind, std::string name, int32_t size, int32_t packed,
                                  std::vector<uint8_t> data);

// A page record of defaults with the given name.
PageRecordSpec NamedPage(std::string name);

struct DocumentRecordSpec {
  std::vector<PageRecordSpec> pages;
  std::optional<int32_t> pageCountOverride;
  std::vector<std::pair<int32_t, int32_t>> polygon;
  PageRecordSpec masterPage = NamedPage("Master Page 000");    // version 3 on
  PageRecordSpec masterLayer = NamedPage("Master Layer 000");  // version 3 on
  std::array<std::string, 3> droppedStrings;
  int32_t hasMask = 0;
  int32_t maskWidth = 0;
  int32_t maskHeight = 0;
  std::vector<uint8_t> mask;
  std::optional<int32_t> maskByteCountOverride;
  std::array<int32_t, 5> droppedInts{};
  std::vector<EmbeddedFileSpec> files;  // version 7 on
  std::optional<int32_t> fileCountOverride;
};

void WriteEmbeddedFile(ArchiveWriter& ar, int version, const EmbeddedFileSpec& file);
void WriteDocumentRecord(ArchiveWriter& ar, int version, const DocumentRecordSpec& doc);

enum class BackdropBlockForm {
  kRaw,       // size 0, then `data` (the pixels)
  kJpeg,      // size = data's length, then `data` (a JPEG file)
  kVerbatim,  // `size` as given, then `data`
};

struct BackdropBlockSpec {
  BackdropBlockForm form = BackdropBlockForm::kRaw;
  std::vector<uint8_t> data;
  uint32_t size = 0;  // kVerbatim
};

// The window settings in stored order; each field is written when its version gate lets
// the reader read it.
struct WindowSettingsSpec {
  int32_t dragByBody = 1;  // fields 1 to 10: version 8 on
  int32_t backdropPictureMode = 0;
  int32_t backdropOn = 0;
  int32_t backdropColor = 0;
  int32_t backdropPictureWidth = 0;
  int32_t backdropPictureHeight = 0;
  int32_t windowLayer = 0;
  int32_t backdropWholeScreen = 0;  // version 10 on
  int32_t kioskMode = 0;
  int32_t backdropHasPicture = 0;
  BackdropBlockSpec backdropBlock;  // when backdropOn and backdropHasPicture
  std::string title = "Untitled";
  int32_t caption = 1;
  int32_t border = 0;
  int32_t reserved14 = 0;
  int32_t shapedWindow = 0;
  std::string unused16;  // version 7 on
  DocumentRecordSpec document;
  int32_t reserved17 = 0;
  int32_t clientWidth = 100;
  int32_t clientHeight = 100;
  int32_t paletteAction = 0;
  std::string paletteFile;
  std::string palettePage;
  std::array<std::string, 3> unused23to25;
  int32_t unused26 = 0;
  int32_t alwaysOnTop = 0;  // 27 to 29: version 5 on
  int32_t rememberPosition = 0;
  std::string profileSection = "KOV";
  int32_t ignorePagePalettes = 1;         // version 6 on
  int32_t seeThrough = 0;                 // version 9 on
  std::array<int32_t, 2> unused32to33{};  // version 12 on
  int32_t displayModeChange = 0;          // 34 to 36: version 13 on
  int32_t resolutionIndex = 0;
  int32_t processPriority = 1;
  std::vector<int32_t> unusedList37;  // 37 and 38: version 14 on
  std::vector<int32_t> unusedList38;
  std::optional<int32_t> list37CountOverride;
  std::array<std::string, 6> unused39to44;  // version 17 on
  std::string unused45;                     // version 29 on
  int32_t minimizeBox = 1;                  // version 18 on
  int32_t maximizeBox = 0;                  // 47 and 48: version 30 on
  int32_t resizable = 0;
  int32_t flashInstallWithoutAsking = 0;  // 49 to 51: version 19 on
  int32_t reserved50 = 0;
  int32_t unused51 = 0;
  int32_t unused52 = 0;  // version 20 on
};

void WriteWindowSettings(ArchiveWriter& ar, int version, const WindowSettingsSpec& settings);
// A whole project stream: the header, the wrapped flag 0 (version 13 on), the settings.
std::vector<uint8_t> ProjectStreamBytes(int version, const WindowSettingsSpec& settings);

}  // namespace kov
