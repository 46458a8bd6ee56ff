/*
 * Finds a processor's name and its speed in MHz once, during construction, and keeps them in
 * CCpuInfo. On x86, Identify runs the steps in a fixed order, because vendor, family and feature
 * bits read first decide how the clock is measured and where the name comes from. It reaches the
 * hardware only through the three interfaces in CpuSources, which MachineCpuSources fills with the
 * real ones. Elsewhere the constructor passes the text of two system files to the two parsing
 * functions at the end. Construction can block for the length of the clock measurement.
 */
#include "script/cpu_info.h"

#include <time.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/base/numbers.h"

#if defined(__x86_64__) || defined(__i386__)
#define KOV_CPU_X86 1
#include <cpuid.h>
#include <x86intrin.h>
#endif

namespace kov {
namespace {

// --- The machine's own sources. ---

class MachineCpuid final : public ICpuidSource {
 public:
  std::optional<CpuidRegisters> Query(uint32_t leaf) override {
#ifdef KOV_CPU_X86
    // Only a 32-bit processor can lack CPUID; __get_cpuid_max finds out by toggling the
    // ID flag, where a fault handler would otherwise catch the invalid instruction.
    if (__get_cpuid_max(0, nullptr) == 0) return std::nullopt;
    CpuidRegisters r;
    // Some leaves take ECX as a sub-leaf number, so it is set to 0 rather than left to whatever
    // the register held.
    __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
    return r;
#else
    (void)leaf;
    return std::nullopt;
#endif
  }
};

class MachineTimeStamp final : public ITimeStampCounter {
 public:
  uint64_t Read() override {
#ifdef KOV_CPU_X86
    return __rdtsc();
#else
    return 0;
#endif
  }
};

// Ticks are nanoseconds, which is why the frequency is a constant 1,000,000,000. The clock is
// monotonic, so setting the system time during a measurement doesn't make it jump.
class MonotonicCounter final : public IPerformanceCounter {
 public:
  std::optional<int64_t> Frequency() override { return 1'000'000'000; }
  std::optional<int64_t> Read() override {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return std::nullopt;
    // The cast comes before the multiplication so that it is done in 64 bits even where time_t has
    // 32.
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
  }
};

// --- The time-stamp measurement. ---

constexpr int kMeasureMilliseconds = 50;

// Busy-waits until the counter has advanced by `ms` milliseconds' worth of ticks.
void WaitMilliseconds(IPerformanceCounter& counter, int ms) {
  const std::optional<int64_t> frequency = counter.Frequency();
  if (!frequency) return;
  // Divides first, so what is left below 1000 ticks per second is dropped: 1,000,000,000 gives
  // 1,000,000 * 50 = 50,000,000 ticks, and 3,579,545 gives 3579 * 50 = 178,950.
  const int64_t target = *frequency / 1000 * ms;
  const std::optional<int64_t> start = counter.Read();
  if (!start) return;
  for (;;) {
    const std::optional<int64_t> now = counter.Read();
    // A failed read ends the wait at once, since without a reading there is no way to tell when
    // the time is up.
    if (!now || *now - *start >= target) return;
  }
}

// The same set-up and, normally, one more read: the cost of measuring, without the wait.
void MeasureCounterOverhead(IPerformanceCounter& counter, int ms) {
  const std::optional<int64_t> frequency = counter.Frequency();
  if (!frequency) return;
  const int64_t target = *frequency / 1000 * ms;
  const std::optional<int64_t> start = counter.Read();
  if (!start) return;
  std::optional<int64_t> now;
  // Goes round again only when the elapsed ticks equal the target exactly, so it normally leaves
  // after one read. The steps before it mirror WaitMilliseconds; a change to one belongs in the
  // other too, or the subtraction in CTscSpeed no longer cancels the set-up cost.
  do {
    now = counter.Read();
  } while (now && *now - *start == target);
}

template <typename Step>
int64_t CountTscCycles(ITimeStampCounter& timeStamp, Step step) {
  const uint64_t before = timeStamp.Read();
  step();
  const uint64_t after = timeStamp.Read();
  // The subtraction is unsigned, so it stays right if the counter wraps: from 10 below the wrap to
  // 5 after it gives 15.
  return static_cast<int64_t>(after - before);
}

// --- The timed loop for processors without a time-stamp counter. ---

constexpr int kBitScanLoops = 10'000'000;

void RunBitScanLoop() {
  // BSF searches upward from bit 0, so with only bit 31 set it has the longest way to go. The
  // cycle totals in MeasureSpeedWithCounter belong to this value and to kBitScanLoops; changing
  // either one makes them wrong.
  uint32_t value = 0x80000000u;
#ifdef KOV_CPU_X86
  uint32_t index = 0;
  for (int i = 0; i < kBitScanLoops; ++i) {
    // The cycle counts per family are those of this one instruction, so it has to run as
    // written; volatile keeps the compiler from dropping or hoisting it.
    __asm__ volatile("bsf %1, %0" : "=r"(index) : "r"(value));
  }
  (void)index;
#else
  // Reading a volatile source and writing a volatile sink makes each pass do its work; otherwise
  // the compiler could compute the result once and drop the loop.
  volatile uint32_t source = value;
  volatile int sink = 0;
  for (int i = 0; i < kBitScanLoops; ++i) sink = __builtin_ctz(source);
  (void)sink;
#endif
}

// --- The name table for processors without a brand string. ---

// The row's name, or null with `*unknown` set to the text for the level at which the
// lookup found no row.
const char* ModelRow(int vendor, int family, int model, int extendedFamily, const char** unknown) {
  // Lets a failed lookup be one return statement. A row that is found leaves `*unknown` untouched.
  auto miss = [&](const char* text) -> const char* {
    *unknown = text;
    return nullptr;
  };
  // The inner switches have no default: a model without a row falls out to the miss for its
  // family, a family without a case to the miss for its vendor. AMD family 6 model 5 gives
  // "Unknown K7 family", AMD family 7 "Unknown AMD family". The names hold \x99, \xAE and \xB5 as
  // single bytes, which is not valid UTF-8. A hex escape swallows all hex digits after it, so the
  // next character must not be one, like the m in "\xB5m".
  switch (vendor) {
    case kVendorAmd:
      switch (family) {
        case 4:
          switch (model) {
            case 3:
              return "Am486DX2-WT";
            case 7:
              return "Am486DX2-WB";
            case 8:
              return "Am486DX4-WT";
            case 9:
              return "Am486DX4-WB";
            case 14:
              return "Am5x86-WT";
            case 15:
              return "Am5x86-WB";
          }
          return miss("Unknown 80486 family");
        case 5:
          switch (model) {
            case 0:
              return "K5 (SSA5)";
            case 1:
              return "K5 (5k86 model 1)";
            case 2:
              return "K5 (5k86 model 2)";
            case 3:
              return "K5 (5k86 model 3)";
            case 6:
              return "K6 (0.30 \xB5m)";
            case 7:
              return "K6 (0.25 \xB5m)";
            case 8:
              return "K6-2";
            case 9:
              return "K6-III";
            case 13:
              return "K6-2+ or K6-III+";
          }
          return miss("Unknown 80586 family");
        case 6:
          switch (model) {
            case 1:
              return "Athlon\x99 (Argon core)";
            case 2:
              return "Athlon\x99 (Pluto core)";
            case 3:
              return "Duron\x99 (Spitfire core)";
            case 4:
              return "Athlon\x99 (Thunderbird core)";
            case 6:
              return "Athlon\x99 (Palomino core)";
            case 7:
              return "Duron\x99 (Morgan core)";
            case 8:
              return "Athlon\x99 XP (Thoroughbred core)";
          }
          return miss("Unknown K7 family");
      }
      return miss("Unknown AMD family");

    case kVendorIntel:
      switch (family) {
        case 3:
          return "i80386";
        case 4:
          switch (model) {
            case 0:
              return "i80486DX-25/33";
            case 1:
              return "i80486DX-50";
            case 2:
              return "i80486SX";
            case 3:
              return "i80486DX2";
            case 4:
              return "i80486SL";
            case 5:
              return "i80486SX2";
            case 7:
              return "i80486DX2-WB";
            case 8:
              return "i80486DX4";
            case 9:
              return "i80486DX4-WB";
          }
          return miss("Unknown 80486 family");
        case 5:
          switch (model) {
            case 0:
              return "Pentium\xAE (A-step)";
            case 1:
              return "Pentium\xAE (0.80 \xB5m)";
            case 2:
              return "P54C";
            case 3:
              return "Pentium\xAE OverDrive for 486 systems";
            case 4:
              return "Pentium\xAE MMX (0.35 \xB5m)";
            case 7:
              return "P54C";
            case 8:
              return "Pentium\xAE MMX (0.25 \xB5m)";
          }
          return miss("Unknown Pentium\xAE family");
        case 6:
          switch (model) {
            case 0:
              return "Pentium\xAE Pro (A-step)";
            case 1:
              return "Pentium\xAE Pro";
            case 3:
              return "Pentium\xAE II (0.28 \xB5m)";
            case 5:
              return "Pentium\xAE II (0.25 \xB5m)";
            case 6:
              return "Pentium\xAE II With On-Die L2 Cache";
            case 7:
              return "Pentium\xAE III (0.25 \xB5m)";
            case 8:
              return "Pentium\xAE III (0.18 \xB5m) With 256 KB On-Die L2 Cache ";
            case 10:
              return "Pentium\xAE III (0.18 \xB5m) With 1 or 2 MB On-Die L2 Cache";
            case 11:
              return "Pentium\xAE III (0.13 \xB5m)";
          }
          return miss("Unknown P6 family");
        case 7:
          return "Intel Merced (IA-64)";
        case 15:
          // Family 15 is the highest value the four-bit field can hold, so the extended family is
          // needed to tell these processors apart.
          if (extendedFamily == 0) {
            switch (model) {
              case 0:
                return "Pentium\xAE IV (0.18 \xB5m)";
              case 1:
                return "Pentium\xAE IV (0.18 \xB5m) model 1";
              case 2:
                return "Pentium\xAE IV (0.13 \xB5m)";
            }
            return miss("Unknown Pentium 4 family");
          }
          if (extendedFamily == 1) return "Intel McKinley (IA-64)";
          // An empty string still counts as a row found, unlike null, so ReadModelName leaves the
          // name empty instead of using an "Unknown" text.
          return "";  // later processors name themselves through their brand string
      }
      return miss("Unknown Intel family");

    case kVendorNsc:
      // One text for the whole vendor, whatever the family and model.
      return "Cx486SLC \\ DLC \\ Cx486S A-Step";

    case kVendorUmc:
      if (family == 4 && model == 1) return "U5D";
      if (family == 4 && model == 2) return "U5S";
      return miss("Unknown UMC family");

    case kVendorCyrix:
      switch (family) {
        case 4:
          switch (model) {
            case 4:
              return "Cyrix MediaGX";
            case 9:
              return "Cx5x86";
          }
          return miss("Unknown Cx5x86 family");
        case 5:
          switch (model) {
            case 2:
              return "Cx6x86";
            case 4:
              return "Cyrix MediaGX MMX Enhanced";
          }
          return miss("Unknown Cx6x86 family");
        case 6:
          switch (model) {
            case 0:
              return "Cyrix 6x86MX";
            case 5:
              return "Cyrix III (Joshua core)";
            case 6:
              return "Cyrix III (Samuel core)";
            case 7:
              return "Cyrix III (Samuel 2 core)";
            case 8:
              return "Cyrix III (Ezra-T core)";
          }
          return miss("Unknown 6x86MX\\Cyrix III family");
      }
      return miss("Unknown Cyrix family");

    case kVendorNexGen:
      if (family == 5 && model == 0) return "Nx586 or Nx586FPU";
      return miss("Unknown NexGen family");

    case kVendorCentaur:
      // A family 5 model without a row falls through to the same miss as an unlisted family.
      if (family == 5) {
        switch (model) {
          case 4:
            return "IDT WinChip C6";
          case 8:
            return "IDT WinChip 2";
          case 9:
            return "IDT WinChip 3";
        }
      }
      if (family == 6 && model == 6) return "VIA C3 (Samuel core)";
      return miss("Unknown IDT\\Centaur family");

    case kVendorRise:
      if (family == 5 && model == 0) return "Rise mP6 (0.25 \xB5m)";
      if (family == 5 && model == 2) return "Rise mP6 (0.18 \xB5m)";
      return miss("Unknown Rise family");

    case kVendorTransmeta:
      if (family == 5) {
        if (model == 4) return "Crusoe TM3x00 and TM5x00";
        return miss("Unknown Crusoe family");
      }
      return miss("Unknown Transmeta family");
  }
  // Reached by kVendorUnknown, which has no case of its own.
  return miss("Unknown family");
}

// --- Other architectures. ---

std::string_view TrimBlanks(std::string_view text) {
  // Returns a view into the caller's text, without a copy. Once a first non-blank is found a last
  // one must exist, so only the first search needs a check. "  x y " has them at 2 and 4, giving a
  // length of 3.
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

#ifndef KOV_CPU_X86
std::string ReadWholeFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  // Reads until the end of the stream instead of asking for the size first, because files under
  // /proc report a size of 0.
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
#endif

}  // namespace

// The sources are function-local statics, so the pointers stay valid after the return and are
// shared by all callers; the classes hold no data of their own. The initializer goes by position
// and must follow the field order of CpuSources.
CpuSources MachineCpuSources() {
  static MachineCpuid cpuid;
  static MachineTimeStamp timeStamp;
  static MonotonicCounter counter;
  return CpuSources{&cpuid, &timeStamp, &counter};
}

CpuVendor VendorCode(std::string_view vendorString) {
  struct Row {
    std::string_view text;
    CpuVendor code;
  };
  static constexpr std::array<Row, 11> kVendors{{
      {"AuthenticAMD", kVendorAmd},
      {"AMD ISBETTER", kVendorAmd},
      {"GenuineIntel", kVendorIntel},
      {"Geode By NSC", kVendorNsc},
      {"UMC UMC UMC ", kVendorUmc},
      {"CyrixInstead", kVendorCyrix},
      {"NexGenDriven", kVendorNexGen},
      {"CentaurHauls", kVendorCentaur},
      {"RiseRiseRise", kVendorRise},
      {"GenuineTMx86", kVendorTransmeta},
      {"TransmetaCPU", kVendorTransmeta},
  }};
  for (const Row& row : kVendors) {
    // The whole string has to match, including case and blanks: the blank at the end of "UMC UMC
    // UMC " is part of its 12 characters. Two vendors are listed under two strings each.
    if (row.text == vendorString) return row.code;
  }
  return kVendorUnknown;
}

CTscSpeed::CTscSpeed(ITimeStampCounter& timeStamp, IPerformanceCounter& counter) {
  // Runs the wait and then the same set-up without the wait, and takes the second count from the
  // first, so that what remains is the cycles of the wait itself.
  const int64_t waited = CountTscCycles(timeStamp, [&] { WaitMilliseconds(counter, kMeasureMilliseconds); });
  const int64_t overhead =
      CountTscCycles(timeStamp, [&] { MeasureCounterOverhead(counter, kMeasureMilliseconds); });
  // Unsigned subtraction: two wild readings must not overflow a signed difference.
  const auto cycles = static_cast<int64_t>(static_cast<uint64_t>(waited) - static_cast<uint64_t>(overhead));
  // Cycles per millisecond, divided by 1000, are MHz: 150,000,000 cycles over 50 ms are 3,000,000
  // per millisecond, so 3000. Fractions are cut off.
  m_mhz = static_cast<int>(cycles / kMeasureMilliseconds / 1000);
}

CCpuInfo::CCpuInfo() {
#ifdef KOV_CPU_X86
  Identify(MachineCpuSources());
#else
  m_name = ProcessorNameFromCpuinfo(ReadWholeFile("/proc/cpuinfo"));
  m_speed = SpeedFromMaxFrequency(ReadWholeFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
#endif
}

CCpuInfo::CCpuInfo(const CpuSources& sources) {
  Identify(sources);
}

CCpuInfo::~CCpuInfo() = default;

int CCpuInfo::GetSpeedMHz() const {
  // A time-stamp measurement wins whenever one was made; m_speed keeps its -1 in that case.
  return m_tscSpeed ? m_tscSpeed->m_mhz : m_speed;
}

// The order matters: MeasureSpeedWithCounter needs the family, ReadBrandString the vendor,
// ReadModelName both and the model, and m_hasTsc has to be read before the branch on it. Without
// CPUID nothing is measured, and the object keeps its defaults: an empty name, speed -1 and an
// unknown vendor.
void CCpuInfo::Identify(const CpuSources& sources) {
  m_cpuid = sources.cpuid;
  if (!HasCpuid()) {
    m_cpuid = nullptr;
    return;
  }
  ReadVendor();
  ReadFeatures();
  if (m_hasTsc) {
    MeasureSpeedWithTsc(*sources.timeStamp, *sources.counter);
  } else {
    MeasureSpeedWithCounter(*sources.counter);
  }
  if (!ReadBrandString()) ReadModelName();
  // The source is only borrowed from the caller, so the pointer is cleared on both ways out. The
  // private methods that query it must therefore run only from within Identify.
  m_cpuid = nullptr;
}

bool CCpuInfo::HasCpuid() {
  // Leaf 0 serves as the probe: a null source or an empty answer both mean that there is no CPUID.
  // The other methods use m_cpuid without testing it and rely on this check.
  return m_cpuid && m_cpuid->Query(0).has_value();
}

void CCpuInfo::ReadVendor() {
  if (const std::optional<CpuidRegisters> id = m_cpuid->Query(0)) {
    char text[12];
    // The vendor text lies in EBX, EDX, ECX, in that order: "Genu", "ineI", "ntel". It has no
    // terminating zero, so the string is assigned with its length.
    std::memcpy(text, &id->ebx, 4);
    std::memcpy(text + 4, &id->edx, 4);
    std::memcpy(text + 8, &id->ecx, 4);
    m_vendorString.assign(text, sizeof text);
    m_vendor = VendorCode(m_vendorString);
  }
  if (const std::optional<CpuidRegisters> signature = m_cpuid->Query(1)) {
    // Bits 8 to 11 are the family, 4 to 7 the model and 20 to 27 the extended family. EAX = 0xF29
    // gives family 15, model 2, extended family 0, the row "Pentium IV (0.13 µm)". The extended
    // family is kept apart and not added to the family, as ModelRow expects.
    m_family = static_cast<int>((signature->eax >> 8) & 0xF);
    m_model = static_cast<int>((signature->eax >> 4) & 0xF);
    m_extendedFamily = static_cast<int>((signature->eax >> 20) & 0xFF);
  }
}

void CCpuInfo::ReadFeatures() {
  if (const std::optional<CpuidRegisters> features = m_cpuid->Query(1)) {
    // Bit 4 of EDX in leaf 1 says that the processor has RDTSC; executing it without that support
    // would be an invalid instruction.
    m_hasTsc = (features->edx & (1u << 4)) != 0;
  }
}

void CCpuInfo::MeasureSpeedWithTsc(ITimeStampCounter& timeStamp, IPerformanceCounter& counter) {
  m_tscSpeed = std::make_unique<CTscSpeed>(timeStamp, counter);
}

void CCpuInfo::MeasureSpeedWithCounter(IPerformanceCounter& counter) {
  double cycles = 0;
  // Cycles for the whole of RunBitScanLoop, by family. Over its 10,000,000 passes they come to
  // 115, 47 and 43 cycles a pass.
  switch (m_family) {
    case 3:
      cycles = 1.15e9;
      break;
    case 4:
      cycles = 4.7e8;
      break;
    case 5:
      cycles = 4.3e8;
      break;
    default:
      // Leaves m_speed at -1, and returns before the loop so that no time is spent on a result
      // that couldn't be converted.
      return;  // no known cycle count for the loop
  }
  const std::optional<int64_t> start = counter.Read();
  RunBitScanLoop();
  const std::optional<int64_t> end = counter.Read();
  const std::optional<int64_t> frequency = counter.Frequency();
  // A missing or stopped counter measures nothing, rather than dividing by zero.
  if (!start || !end || !frequency || *frequency <= 0 || *end <= *start) return;
  const double seconds = static_cast<double>(*end - *start) / static_cast<double>(*frequency);
  // The unit in this path is 1,048,576 cycles per second, whereas CTscSpeed divides by powers of
  // ten. Family 5 taking 2 seconds gives 4.3e8 / 2 / 1048576, about 205.04.
  m_speed = TruncateToInt(cycles / seconds / 1048576.0);
}

bool CCpuInfo::IsExtendedLevelSupported(uint32_t level) {
  const std::optional<CpuidRegisters> highest = m_cpuid->Query(0x80000000u);
  if (!highest) return false;
  // A processor without extended functions answers with some basic leaf's data, whose EAX
  // can be any number; only an answer in the extended range names the highest level.
  if ((highest->eax & 0x80000000u) == 0) return false;
  // Compares the numbers without the top bit that marks the extended range: with a highest level
  // of 0x80000008, level 0x80000004 passes as 4 <= 8; with 0x80000001 it fails.
  return (level & 0x7FFFFFFFu) <= (highest->eax & 0x7FFFFFFFu);
}

bool CCpuInfo::ReadBrandString() {
  // All three leaves must be there before any is read, since each holds only 16 of the 48 bytes.
  for (uint32_t level = 0x80000002u; level <= 0x80000004u; ++level) {
    if (!IsExtendedLevelSupported(level)) return false;
  }
  char brand[48];
  for (uint32_t i = 0; i < 3; ++i) {
    const std::optional<CpuidRegisters> part = m_cpuid->Query(0x80000002u + i);
    if (!part) return false;
    // Here the registers go in the order EAX, EBX, ECX, EDX, unlike the vendor text. Part i fills
    // the bytes from i * 16, so part 1 gives bytes 16 to 31.
    std::memcpy(brand + i * 16, &part->eax, 4);
    std::memcpy(brand + i * 16 + 4, &part->ebx, 4);
    std::memcpy(brand + i * 16 + 8, &part->ecx, 4);
    std::memcpy(brand + i * 16 + 12, &part->edx, 4);
  }
  std::string_view name(brand, sizeof brand);
  if (m_vendor == kVendorIntel) {
    // Intel right-aligns its brand string in the 48 bytes.
    const size_t first = name.find_first_not_of(std::string_view(" \0", 2));
    name = first == std::string_view::npos ? std::string_view() : name.substr(first);
  }
  // Has to come after the leading zeros are skipped, or a padded Intel name would be cut to
  // nothing. If there is no zero byte, find returns npos and all the bytes are kept.
  name = name.substr(0, name.find('\0'));
  m_name.assign(name);
  // True even if the text turned out empty, so the table is consulted only when the leaves are
  // missing.
  return true;
}

bool CCpuInfo::ReadModelName() {
  const char* unknown = nullptr;
  const char* name = ModelRow(m_vendor, m_family, m_model, m_extendedFamily, &unknown);
  // `unknown` can't be null when `name` is, because ModelRow returns null only through its miss
  // helper.
  m_name = name ? name : unknown;
  return name != nullptr;
}

std::string ProcessorNameFromCpuinfo(std::string_view cpuinfo) {
  std::string_view hardware;
  std::string_view processor;
  bool haveHardware = false;
  bool haveProcessor = false;
  size_t pos = 0;
  // One pass over the lines. "model name" ends it at once, whatever came before, while the other
  // two keys are only remembered, since a better one may still follow.
  while (pos < cpuinfo.size()) {
    size_t end = cpuinfo.find('\n', pos);
    // The last line may lack a newline; it then runs to the end of the text.
    if (end == std::string_view::npos) end = cpuinfo.size();
    const std::string_view line = cpuinfo.substr(pos, end - pos);
    // Moves on before the checks below, so that a line skipped by `continue` isn't read again
    // forever.
    pos = end + 1;
    // Splits at the first colon, so a value may contain more of them.
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = TrimBlanks(line.substr(0, colon));
    const std::string_view value = TrimBlanks(line.substr(colon + 1));
    if (key == "model name") return std::string(value);
    // The first line with a key wins, even with an empty value, which is why a flag is kept
    // instead of testing for empty text. Keys are case-sensitive, so "processor" lines with a
    // core's number don't match "Processor".
    if (key == "Hardware" && !haveHardware) {
      hardware = value;
      haveHardware = true;
    } else if (key == "Processor" && !haveProcessor) {
      processor = value;
      haveProcessor = true;
    }
  }
  // "Hardware" goes before "Processor" whichever came first in the text; with neither, the result
  // is empty.
  return std::string(haveHardware ? hardware : processor);
}

int SpeedFromMaxFrequency(std::string_view maxFrequencyKhz) {
  const int khz = ParseInt(maxFrequencyKhz);
  // From kHz to MHz, rounded down: 3,600,000 gives 3600. Zero and negative values become -1, the
  // same mark for "not measured" that m_speed starts with.
  return khz > 0 ? khz / 1000 : -1;
}

}  // namespace kov
