// The script commands of video objects, the MCI commands, SendCommand for the windows of
// other programs, and the sound, CD, MIDI, module, background-music and visualisation
// commands, which the player accepts and ignores.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kov {

class IMciService;
class IVideoWindowMaker;
class ScriptDispatchTable;

// What the media commands need of the main window beyond the script host.
class IMediaCommandHost {
 public:
  virtual ~IMediaCommandHost() = default;
  // The parent that makes an object's video window on its first command.
  virtual IVideoWindowMaker* VideoWindowMaker() = 0;
  virtual std::string ExpandPathMacros(std::string_view text) = 0;
  // The main window's MCI interpreter; none: the MCI commands do nothing.
  virtual IMciService* Mci() { return nullptr; }
  // The main window's handle as MCI strings name it.
  virtual uint64_t MainWindowHandle() { return 0; }
};

// The ignored commands, by name.
inline constexpr std::string_view kInertMediaCommands[] = {
    "WavePlay",
    "WaveStop",
    "PlaySound",
    "StopSound",
    "AudioOpen",
    "AudioPlay",
    "AudioStop",
    "AudioPause",
    "AudioRewind",
    "CDPlay",
    "CDStop",
    "CDPause",
    "CDTrack",
    "CDForward",
    "CDBackward",
    "CDPlayPause",
    "CDSkipForward",
    "CDSkipBackward",
    "WhichCDTrack",
    "MidiPlay",
    "MidiStop",
    "ModOpen",
    "ModPlay",
    "ModStop",
    "VolumeUp",
    "VolumeDown",
    "SongListPlay",
    "SongListNext",
    "SongListPrev",
    "SongListTime",
    "BackgroundPlay",
    "BackgroundStop",
    "BackgroundPause",
    "AudioVisualizationType",
    "AudioVisualizationColor",
    "FMODConfig",
};

// Registers the video, MCI, Flash and SendCommand commands and the ignored ones; `host` must
// outlive the table.
void RegisterMediaCommands(ScriptDispatchTable& table, IMediaCommandHost& host);

}  // namespace kov
