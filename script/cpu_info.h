// The processor's name and clock for the script functions "proctype" and "procfreq",
// found once when the main window is made.
//
// On x86 and x86-64 the processor names itself through CPUID (its brand string, else a
// table by vendor, family and model), and its clock is the time-stamp counter measured
// against CLOCK_MONOTONIC over a 50 ms busy wait, or, without a time-stamp counter, a
// timed bit-scan loop. Other processors have none of these instructions: there the name is
// the "model name" line of /proc/cpuinfo, else its "Hardware" or "Processor" line, else
// empty, and the clock is cpufreq's cpuinfo_max_freq of cpu0 in MHz, else -1.
//
// The instructions are reached through small source interfaces so that tests can replay
// register values recorded from real processors and drive the counters by hand.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kov {

struct CpuidRegisters {
  uint32_t eax = 0;
  uint32_t ebx = 0;
  uint32_t ecx = 0;
  uint32_t edx = 0;
};

class ICpuidSource {
 public:
  virtual ~ICpuidSource() = default;
  // The four registers CPUID leaves for EAX = leaf (ECX = 0); empty when the processor
  // has no CPUID.
  virtual std::optional<CpuidRegisters> Query(uint32_t leaf) = 0;
};

class ITimeStampCounter {
 public:
  virtual ~ITimeStampCounter() = default;
  virtual uint64_t Read() = 0;
};

class IPerformanceCounter {
 public:
  virtual ~IPerformanceCounter() = default;
  // Ticks per second; empty when there is no counter.
  virtual std::optional<int64_t> Frequency() = 0;
  virtual std::optional<int64_t> Read() = 0;
};

struct CpuSources {
  ICpuidSource* cpuid = nullptr;
  ITimeStampCounter* timeStamp = nullptr;
  IPerformanceCounter* counter = nullptr;
};

// The instructions of the processor running us (x86 and x86-64 only; elsewhere CPUID
// answers empty and the time-stamp counter reads 0), and CLOCK_MONOTONIC in nanoseconds.
CpuSources MachineCpuSources();

// Vendor codes of the identification strings.
enum CpuVendor : int {
  kVendorAmd = 0,
  kVendorIntel = 1,
  kVendorNsc = 2,
  kVendorUmc = 3,
  kVendorCyrix = 4,
  kVendorNexGen = 5,
  kVendorCentaur = 6,
  kVendorRise = 7,
  kVendorTransmeta = 8,
  kVendorUnknown = 9,
};

CpuVendor VendorCode(std::string_view vendorString);

// The clock measured with the time-stamp counter.
class CTscSpeed {
 public:
  CTscSpeed(ITimeStampCounter& timeStamp, IPerformanceCounter& counter);
  int m_mhz = 0;
};

class CCpuInfo {
 public:
  // This machine: the instructions on x86, /proc and /sys elsewhere.
  CCpuInfo();
  // The x86 identification and measurement over the given sources (every one required).
  explicit CCpuInfo(const CpuSources& sources);
  ~CCpuInfo();
  CCpuInfo(const CCpuInfo&) = delete;
  CCpuInfo& operator=(const CCpuInfo&) = delete;

  const std::string& GetProcessorName() const { return m_name; }
  // MHz; -1 when nothing was measured.
  int GetSpeedMHz() const;

  int Vendor() const { return m_vendor; }
  int Family() const { return m_family; }
  int Model() const { return m_model; }
  int ExtendedFamily() const { return m_extendedFamily; }
  bool HasTimeStampCounter() const { return m_hasTsc; }

 private:
  void Identify(const CpuSources& sources);
  bool HasCpuid();
  void ReadVendor();
  void ReadFeatures();
  void MeasureSpeedWithTsc(ITimeStampCounter& timeStamp, IPerformanceCounter& counter);
  void MeasureSpeedWithCounter(IPerformanceCounter& counter);
  bool IsExtendedLevelSupported(uint32_t level);
  bool ReadBrandString();
  bool ReadModelName();

  ICpuidSource* m_cpuid = nullptr;  // only while identifying
  int m_vendor = kVendorUnknown;
  int m_family = 0;
  int m_model = 0;
  int m_extendedFamily = 0;
  bool m_hasTsc = false;
  int m_speed = -1;
  std::unique_ptr<CTscSpeed> m_tscSpeed;
  std::string m_name;
  std::string m_vendorString;
};

// The readings used where there is no CPUID, from the texts of /proc/cpuinfo and of
// cpufreq's cpuinfo_max_freq (kHz).
std::string ProcessorNameFromCpuinfo(std::string_view cpuinfo);
int SpeedFromMaxFrequency(std::string_view maxFrequencyKhz);

}  // namespace kov
