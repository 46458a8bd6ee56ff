// The transition's timing and life: start, ticks, set-up and freeing of the effects'
// tables, and the plug-in effect.
#include "player/pages/transition_engine.h"

#include <algorithm>

namespace kov {

namespace {

// Frames of a stepped effect for a duration (in ms, 1 or more).
int32_t FramesForDuration(int32_t duration) {
  // The first match wins, so the limits must fall: 999 ms gives 18 frames, 199 ms gives 4.
  if (duration >= 1400) return 30;
  if (duration >= 1200) return 26;
  if (duration >= 1000) return 20;
  if (duration >= 600) return 18;
  if (duration >= 500) return 16;
  if (duration >= 300) return 12;
  if (duration >= 200) return 8;
  return 4;
}

}  // namespace

CTransitionEngine::CTransitionEngine(Rand15& random, ITransitionPluginLoader* loader)
    : m_random(random), m_loader(loader) {}

CTransitionEngine::~CTransitionEngine() {
  FreeTables();
}

bool CTransitionEngine::SetPictureSize(int32_t width, int32_t height) {
  // A failed Create skips the ones after it, so all three pictures are cleared together and none
  // keeps a size of its own.
  const bool made =
      m_old.Create(width, height) && m_new.Create(width, height) && m_output.Create(width, height);
  if (!made) {
    m_old.Clear();
    m_new.Clear();
    m_output.Clear();
  }
  // Taken from the picture, not the arguments, so that the fields match m_old after a failure too.
  m_width = m_old.Width();
  m_height = m_old.Height();
  return made;
}

void CTransitionEngine::SetMask(const uint8_t* bytes, size_t size, int32_t width, int32_t height) {
  // Null bytes count as length 0 whatever the size says, which leaves an empty mask.
  m_mask.assign(bytes, bytes + (bytes ? size : 0));
  m_maskWidth = width;
  m_maskHeight = height;
}

bool CTransitionEngine::HasMask() const {
  // The signs are tested before the casts, which would turn a negative side into a huge one.
  // Surplus mask bytes are accepted.
  return m_maskWidth > 0 && m_maskHeight > 0 &&
         m_mask.size() >= static_cast<uint64_t>(m_maskWidth) * static_cast<uint64_t>(m_maskHeight);
}

void CTransitionEngine::SetLibrary(std::string name, std::string programFolder) {
  m_libraryName = std::move(name);
  m_programFolder = std::move(programFolder);
}

bool CTransitionEngine::Start(int32_t duration, int32_t type) {
  if (type < 1) return false;
  m_running = 1;
  m_type = type;
  // Bounding both ends first keeps the negation below in range; INT32_MIN would overflow it.
  duration = std::clamp(duration, -kMaxDurationMs, kMaxDurationMs);
  if (type >= 13) {
    m_progress = 0;
    if (duration < 100) duration = 100;
    // A duration of 1000 adds 0.01 to the progress on each tick.
    m_step = 10.0 / duration;
    SetupProgressEffect();
  }
  if (duration < 0) {
    // A negative duration is a frame count: -8 gives 8 frames at an interval of 1.
    m_frameCount = -duration;
    duration = 1;
  } else {
    if (duration == 0) duration = 1;
    m_frameCount = FramesForDuration(duration);
  }
  m_framesLeft = m_frameCount;
  // 1000 over 20 frames gives 50; 1 over 4 frames would give 0 and is raised to 1.
  m_interval = std::max(duration / m_frameCount, 1);
  return true;
}

void CTransitionEngine::OnTimer(int id) {
  if (id != kTimerId || !m_running) return;
  if (m_type >= 1 && m_type <= 12) {
    // The count runs down to 0 inclusive, so 4 frames make five calls, with 4, 3, 2, 1 and 0.
    StepBuiltIn(m_framesLeft);
    --m_framesLeft;
    if (m_framesLeft < 0) m_running = 0;
    return;
  }
  m_progress += m_step;
  // The tick that passes 1.0 draws nothing. FreeTables leaves the plug-in loaded until the next
  // type 18 start replaces it.
  if (m_progress > 1.0) {
    FreeTables();
    m_running = 0;
    return;
  }
  DrawProgressFrame(m_progress);
}

void CTransitionEngine::FreeTables() {
  m_firstTable = {};
  m_secondTable = {};
  m_targets = {};
  m_shade = {};
}

void CTransitionEngine::SetupProgressEffect() {
  FreeTables();
  switch (m_type) {
    case 13:
      m_noiseMaximum = -4096;
      m_noiseMinimum = 4096;
      GeneratePlasma(m_firstTable, 0.5, 5.0, m_width, m_height);
      break;
    case 14:
    case 15:
      SetupExplosion();
      break;
    case 16:
    case 17:
      SetupRoll();
      break;
    case 18:
      LoadPlugin();
      break;
    default:
      break;
  }
}

void CTransitionEngine::LoadPlugin() {
  // The library of the last plug-in transition goes before the next one loads.
  m_plugin.reset();
  if (!m_loader) return;
  // The plug-in gets the buffers and size as they are now, so SetPictureSize has to come before
  // Start.
  const TransitionPluginBuffers buffers{m_output.Bits(), m_old.Bits(), m_new.Bits(),
                                        m_width,         m_height,     m_subType};
  m_plugin = m_loader->LoadPlugin(m_libraryName, m_programFolder, buffers);
}

void CTransitionEngine::DrawProgressFrame(double progress) {
  switch (m_type) {
    case 13:
      DrawBurn(progress);
      break;
    case 14:
    case 15:
      DrawExplosion(progress);
      break;
    case 16:
    case 17:
      // Drawn before the position is updated, so the value computed below serves the next tick. At
      // height 100, type 16 moves from 100 down to -200 and type 17 from -200 up to 100.
      DrawRoll();
      if (m_type == 16) {
        m_rollPosition = static_cast<int32_t>(-3.0 * m_height * progress + m_height);
      } else {
        m_rollPosition = static_cast<int32_t>(3.0 * m_height * progress - 2.0 * m_height);
      }
      break;
    case 18:
      if (m_plugin && m_plugin->HasNext()) m_plugin->Next(static_cast<float>(progress));
      break;
    default:
      break;
  }
}

}  // namespace kov
