// The frames of a page transition, apart from any window: the old page, the new page and
// the output picture, the timing (frame count, interval, progress step) and the effects.
// Stepped effects 1 to 12 (a grey-level mask wipe, wipes, slides, blinds, sliding blinds,
// a cross-fade) count frames down; progress effects 13 to 17 (a burning noise front, two
// explosions, two page rolls) and the plug-in effect 18 grow a progress from 0 past 1;
// types above 18 hold the old page for the duration.
//
// Frames write whole rows and spans as block copies where an effect allows, and do their
// per-pixel work in integer arithmetic the compiler can vectorise; every table is built
// at set-up, so a frame allocates nothing.
//
// The driver (the transition window) calls Start, then OnTimer at Interval() until
// IsRunning() turns false, or Stop when the user ends the transition; it shows
// OutputPicture() after every tick.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/rand15.h"
#include "player/pages/transition_frame.h"
#include "player/pages/transition_plugin.h"

namespace kov {

class CTransitionEngine {
 public:
  static constexpr int kTimerId = 1;
  // Durations beyond this (either sign) are taken as this: a larger one only asks for
  // hours of frames while nothing under the transition repaints.
  static constexpr int32_t kMaxDurationMs = 60'000;
  static constexpr int32_t kRollLength = 250;
  static constexpr int32_t kRollRadius = 125;
  // The plasma grid of effect 13 is made only within the picture limits.
  static constexpr int64_t kMaxPlasmaCells = int64_t{64} * 1024 * 1024;

  // `random` is the program's one generator (the script's random numbers draw from it
  // too); `loader` may be null, and then plug-in transitions hold the old page.
  explicit CTransitionEngine(Rand15& random, ITransitionPluginLoader* loader = nullptr);
  ~CTransitionEngine();
  CTransitionEngine(const CTransitionEngine&) = delete;
  CTransitionEngine& operator=(const CTransitionEngine&) = delete;

  // --- Pictures. ---
  // Makes the three pictures width × height and black; false (and 0 × 0) when that size
  // cannot be had. Frames on 0 × 0 pictures do nothing.
  bool SetPictureSize(int32_t width, int32_t height);
  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }
  TransitionFrame& OldPicture() { return m_old; }
  TransitionFrame& NewPicture() { return m_new; }
  TransitionFrame& OutputPicture() { return m_output; }
  const TransitionFrame& OutputPicture() const { return m_output; }
  // The old page has been written into OldPicture(): the output shows it too.
  void OldPageCaptured() { m_output.CopyFrom(m_old); }
  // The new page as a bottom-up 32-bit picture of any size, cut or padded with black.
  void SetNewPage(const uint8_t* bits, int32_t width, int32_t height) {
    m_new.CopyTopLeft(bits, width, height);
  }

  // --- Settings of the page being left. ---
  // The mask is copied: the page that owns it may go while the transition runs. It is
  // used only when both sides are above 0 and it holds width × height bytes.
  void SetMask(const uint8_t* bytes, size_t size, int32_t width, int32_t height);
  bool HasMask() const;
  void SetSubType(int32_t subType) { m_subType = subType; }
  void SetInvert(int32_t invert) { m_invert = invert; }
  // The plug-in library's name (path macros expanded) and the program folder.
  void SetLibrary(std::string name, std::string programFolder);

  // --- Running. ---
  // Starts the effect; false (nothing starts) for a type below 1.
  bool Start(int32_t duration, int32_t type);
  // Timer 1: advances the effect; other ids are ignored.
  void OnTimer(int id);
  // The user ended the transition: nothing more is drawn; the tables stay until the next
  // set-up.
  void Stop() { m_running = 0; }
  bool IsRunning() const { return m_running != 0; }

  int32_t Type() const { return m_type; }
  int32_t Interval() const { return m_interval; }
  int32_t FrameCount() const { return m_frameCount; }
  int32_t FramesLeft() const { return m_framesLeft; }
  double Progress() const { return m_progress; }
  double ProgressStep() const { return m_step; }

  // --- The effects, each callable on its own. ---
  // The frame of a stepped effect for `framesLeft` of FrameCount().
  void StepBuiltIn(int32_t framesLeft);
  void MaskWipeTiled(int32_t threshold);
  void MaskWipeStretched(int32_t threshold);
  void SetupProgressEffect();
  void DrawProgressFrame(double progress);
  void DrawRoll();
  void FreeTables();
  // Fills `table` (width × height values, row-major by buffer row) with toroidal
  // midpoint-displacement noise; false (table untouched) when the grid would be too big.
  bool GeneratePlasma(std::vector<int32_t>& table, double scale, double base, int32_t width, int32_t height);
  // The C library's rand() minus 16383.
  int32_t RandomCentered() { return m_random.Next() - 16383; }

  // Tables, for tests.
  int32_t NoiseMaximum() const { return m_noiseMaximum; }
  int32_t NoiseMinimum() const { return m_noiseMinimum; }
  const std::vector<int32_t>& FirstTable() const { return m_firstTable; }
  const std::vector<int32_t>& SecondTable() const { return m_secondTable; }
  const std::vector<float>& ShadeTable() const { return m_shade; }
  std::vector<int32_t>& MutableFirstTable() { return m_firstTable; }
  void SetNoiseRange(int32_t minimum, int32_t maximum) {
    m_noiseMinimum = minimum;
    m_noiseMaximum = maximum;
  }
  int32_t RollPosition() const { return m_rollPosition; }
  void SetRollPosition(int32_t position) { m_rollPosition = position; }
  bool HasPlugin() const { return m_plugin != nullptr; }

 private:
  void SetupExplosion();
  void SetupRoll();
  void DrawBurn(double progress);
  void DrawExplosion(double progress);
  void LoadPlugin();

  Rand15& m_random;
  ITransitionPluginLoader* m_loader;
  std::unique_ptr<ITransitionPlugin> m_plugin;  // its "Next" is the frame entry
  TransitionFrame m_old;
  TransitionFrame m_new;
  TransitionFrame m_output;
  double m_progress = 0;
  double m_step = 0;
  int32_t m_noiseMaximum = -4096;
  int32_t m_noiseMinimum = 4096;
  std::vector<int32_t> m_firstTable;   // 13: noise; 14, 15: target rows; 16, 17: roll columns
  std::vector<int32_t> m_secondTable;  // 14, 15: target columns; 16, 17: roll rows
  std::vector<int32_t> m_targets;      // 14, 15: where each old pixel lands in this frame, or -1
  int32_t m_rollPosition = 0;
  int32_t m_rollLength = kRollLength;
  int32_t m_rollRadius = kRollRadius;
  std::vector<float> m_shade;
  std::string m_libraryName;
  std::string m_programFolder;
  int32_t m_interval = 25;
  int32_t m_framesLeft = 20;
  int32_t m_frameCount = 20;
  int32_t m_type = 0;
  std::vector<uint8_t> m_mask;
  int32_t m_maskWidth = 0;
  int32_t m_maskHeight = 0;
  int32_t m_running = 0;
  int32_t m_subType = 1;
  int32_t m_invert = 1;
  int32_t m_width = 0;
  int32_t m_height = 0;
};

}  // namespace kov
