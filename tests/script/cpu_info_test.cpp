#include "script/cpu_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace kov {
namespace {

using Leaves = std::map<uint32_t, CpuidRegisters>;

// Answers the leaves it was given; any other leaf reads as zeros.
class FakeCpuid final : public ICpuidSource {
 public:
  explicit FakeCpuid(Leaves leaves, bool present = true) : m_leaves(std::move(leaves)), m_present(present) {}
  std::optional<CpuidRegisters> Query(uint32_t leaf) override {
    if (!m_present) return std::nullopt;
    const auto it = m_leaves.find(leaf);
    return it == m_leaves.end() ? CpuidRegisters{} : it->second;
  }

 private:
  Leaves m_leaves;
  bool m_present;
};

// A performance counter that advances by `step` ticks at every read, and a time-stamp
// counter running 12/5 as fast (2.4 GHz at 1e9 ticks a second) over the same time line.
struct FakeTime {
  int64_t now = 1'000'000;
  int64_t step = 1'000'000;
  std::optional<int64_t> frequency = 1'000'000'000;
  int64_t tscPerFiveTicks = 12;
};

class FakeCounter final : public IPerformanceCounter {
 public:
  explicit FakeCounter(FakeTime& time) : m_time(time) {}
  std::optional<int64_t> Frequency() override { return m_time.frequency; }
  std::optional<int64_t> Read() override {
    m_time.now += m_time.step;
    return m_time.now;
  }

 private:
  FakeTime& m_time;
};

class FakeTsc final : public ITimeStampCounter {
 public:
  explicit FakeTsc(FakeTime& time) : m_time(time) {}
  uint64_t Read() override { return static_cast<uint64_t>(m_time.now * m_time.tscPerFiveTicks / 5); }

 private:
  FakeTime& m_time;
};

struct Machine {
  explicit Machine(Leaves leaves, bool hasCpuid = true) : cpuid(std::move(leaves), hasCpuid) {}
  CpuSources Sources() { return CpuSources{&cpuid, &tsc, &counter}; }
  FakeTime time;
  FakeCpuid cpuid;
  FakeCounter counter{time};
  FakeTsc tsc{time};
};

constexpr uint32_t kTscBit = 1u << 4;

// Leaf 0 registers for a vendor string: EBX, EDX, ECX hold its three four-byte parts.
CpuidRegisters VendorLeaf(const char* vendor, uint32_t highestLeaf = 1) {
  CpuidRegisters r;
  r.eax = highestLeaf;
  std::memcpy(&r.ebx, vendor, 4);
  std::memcpy(&r.edx, vendor + 4, 4);
  std::memcpy(&r.ecx, vendor + 8, 4);
  return r;
}

uint32_t Signature(int family, int model, int extendedFamily = 0) {
  return static_cast<uint32_t>((extendedFamily << 20) | (family << 8) | (model << 4));
}

// A processor without a brand string: the extended range ends at 0x80000000.
Leaves NoBrandString(const char* vendor, uint32_t signature, uint32_t features = kTscBit) {
  return Leaves{
      {0, VendorLeaf(vendor)}, {1, {signature, 0, 0, features}}, {0x80000000u, {0x80000000u, 0, 0, 0}}};
}

// --- Register values recorded from real processors. ---

constexpr CpuidRegisters kGenuineIntel2{0x00000002, 0x756E6547, 0x6C65746E, 0x49656E69};
constexpr CpuidRegisters kGenuineIntelA{0x0000000A, 0x756E6547, 0x6C65746E, 0x49656E69};

// Pentium 4 2.40 GHz (Northwood): family 15, model 2; its brand string is right-aligned.
const Leaves kPentium4Northwood{
    {0x00000000, kGenuineIntel2},
    {0x00000001, {0x00000F27, 0x00010809, 0x00000000, 0xBFEBFBFF}},
    {0x80000000, {0x80000004, 0x00000000, 0x00000000, 0x00000000}},
    {0x80000002, {0x20202020, 0x20202020, 0x20202020, 0x6E492020}},
    {0x80000003, {0x286C6574, 0x50202952, 0x69746E65, 0x52286D75}},
    {0x80000004, {0x20342029, 0x20555043, 0x30342E32, 0x007A4847}},
};

// Core Duo T2300 (Yonah): family 6, model 14.
const Leaves kCoreDuoT2300{
    {0x00000000, kGenuineIntelA},
    {0x00000001, {0x000006E8, 0x00020800, 0x0000C1A9, 0xBFE9FBFF}},
    {0x80000000, {0x80000008, 0x00000000, 0x00000000, 0x00000000}},
    {0x80000002, {0x756E6547, 0x20656E69, 0x65746E49, 0x2952286C}},
    {0x80000003, {0x55504320, 0x20202020, 0x20202020, 0x54202020}},
    {0x80000004, {0x30303332, 0x20402020, 0x36362E31, 0x007A4847}},
};

// Ryzen 7 1700: AMD pads its brand string with trailing blanks.
const Leaves kRyzen7_1700{
    {0x00000000, {0x0000000D, 0x68747541, 0x444D4163, 0x69746E65}},
    {0x00000001, {0x00800F11, 0x00100800, 0x7ED8320B, 0x178BFBFF}},
    {0x80000000, {0x8000001F, 0x68747541, 0x444D4163, 0x69746E65}},
    {0x80000002, {0x20444D41, 0x657A7952, 0x2037206E, 0x30303731}},
    {0x80000003, {0x67694520, 0x432D7468, 0x2065726F, 0x636F7250}},
    {0x80000004, {0x6F737365, 0x20202072, 0x20202020, 0x00202020}},
};

// Pentium III (Coppermine), family 6 model 8, with the serial number off: it has no
// extended functions, and leaf 0x80000000 answers with the data of leaf 2, its highest.
const Leaves kPentium3Coppermine{
    {0x00000000, kGenuineIntel2},
    {0x00000001, {0x00000686, 0x00000002, 0x00000000, 0x0383FBFF}},
    {0x00000002, {0x03020101, 0x00000000, 0x00000000, 0x0C040882}},
    {0x80000000, {0x03020101, 0x00000000, 0x00000000, 0x0C040882}},
};

TEST(CpuInfo, RecordedProcessorsName) {
  const std::string kPentium3 = "Pentium\xAE III (0.18 \xB5m) With 256 KB On-Die L2 Cache ";
  const struct {
    const char* what;
    const Leaves& leaves;
    std::string name;
    int vendor, family, model;
  } kCases[] = {
      {"Intel: leading blanks removed", kPentium4Northwood, "Intel(R) Pentium(R) 4 CPU 2.40GHz", kVendorIntel,
       15, 2},
      {"Intel family 6 with a brand string", kCoreDuoT2300, "Genuine Intel(R) CPU           T2300  @ 1.66GHz",
       kVendorIntel, 6, 14},
      {"AMD: trailing blanks kept", kRyzen7_1700, "AMD Ryzen 7 1700 Eight-Core Processor          ",
       kVendorAmd, 15, 1},
      {"no extended functions: the table", kPentium3Coppermine, kPentium3, kVendorIntel, 6, 8},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Machine machine(c.leaves);
    CCpuInfo info(machine.Sources());
    EXPECT_EQ(info.GetProcessorName(), c.name);
    EXPECT_EQ(info.Vendor(), c.vendor);
    EXPECT_EQ(info.Family(), c.family);
    EXPECT_EQ(info.Model(), c.model);
    EXPECT_TRUE(info.HasTimeStampCounter());
  }

  // The same Core Duo with its extended range cut at 0x80000000 gets the table's text.
  Leaves cut = kCoreDuoT2300;
  cut[0x80000000].eax = 0x80000000;
  Machine machine(cut);
  EXPECT_EQ(CCpuInfo(machine.Sources()).GetProcessorName(), "Unknown P6 family");
}

TEST(CpuInfo, BrandStringEndsAtItsFirstZeroByte) {
  Leaves leaves = kRyzen7_1700;
  leaves[0x80000003] = {0x00000000, 0x432D7468, 0x2065726F, 0x636F7250};
  Machine machine(leaves);
  EXPECT_EQ(CCpuInfo(machine.Sources()).GetProcessorName(), "AMD Ryzen 7 1700");

  // An Intel brand string of blanks and zeros only is an empty name, not a table name.
  Leaves blank = kPentium4Northwood;
  blank[0x80000002] = {0x20202020, 0, 0, 0x20202020};
  blank[0x80000003] = {0, 0, 0, 0};
  blank[0x80000004] = {0x20202020, 0, 0, 0};
  Machine blankMachine(blank);
  EXPECT_EQ(CCpuInfo(blankMachine.Sources()).GetProcessorName(), "");
}

TEST(CpuInfo, ModelTable) {
  const struct {
    const char* vendor;
    int family, model, extendedFamily;
    const char* name;
  } kCases[] = {
      // The rows whose texts scripts may compare against.
      {"GenuineIntel", 4, 0, 0, "i80486DX-25/33"},
      {"GenuineIntel", 5, 2, 0, "P54C"},
      {"GenuineIntel", 5, 7, 0, "P54C"},
      {"GenuineIntel", 6, 8, 0, "Pentium\xAE III (0.18 \xB5m) With 256 KB On-Die L2 Cache "},
      {"GenuineIntel", 15, 2, 0, "Pentium\xAE IV (0.13 \xB5m)"},
      {"GenuineIntel", 15, 0, 1, "Intel McKinley (IA-64)"},
      {"GenuineIntel", 15, 9, 1, "Intel McKinley (IA-64)"},
      {"AuthenticAMD", 6, 4, 0, "Athlon\x99 (Thunderbird core)"},
      {"AuthenticAMD", 6, 8, 0, "Athlon\x99 XP (Thoroughbred core)"},
      {"Geode By NSC", 4, 0, 0, "Cx486SLC \\ DLC \\ Cx486S A-Step"},
      {"Geode By NSC", 9, 13, 0, "Cx486SLC \\ DLC \\ Cx486S A-Step"},
      {"UMC UMC UMC ", 4, 1, 0, "U5D"},
      {"UMC UMC UMC ", 4, 2, 0, "U5S"},
      {"CyrixInstead", 5, 2, 0, "Cx6x86"},
      {"NexGenDriven", 5, 0, 0, "Nx586 or Nx586FPU"},
      {"GenuineTMx86", 5, 4, 0, "Crusoe TM3x00 and TM5x00"},
      // Any model of family 3 and of family 7 has a row.
      {"GenuineIntel", 3, 11, 0, "i80386"},
      {"GenuineIntel", 7, 3, 0, "Intel Merced (IA-64)"},
      // No row: the text of the level where the lookup stopped.
      {"SiS SiS SiS ", 5, 0, 0, "Unknown family"},
      {"GenuineIntel", 8, 0, 0, "Unknown Intel family"},
      {"GenuineIntel", 4, 6, 0, "Unknown 80486 family"},
      {"GenuineIntel", 5, 5, 0, "Unknown Pentium\xAE family"},
      {"GenuineIntel", 6, 14, 0, "Unknown P6 family"},
      {"GenuineIntel", 15, 3, 0, "Unknown Pentium 4 family"},
      {"AuthenticAMD", 7, 0, 0, "Unknown AMD family"},
      {"AuthenticAMD", 4, 0, 0, "Unknown 80486 family"},
      {"AuthenticAMD", 5, 4, 0, "Unknown 80586 family"},
      {"AuthenticAMD", 6, 5, 0, "Unknown K7 family"},
      {"UMC UMC UMC ", 4, 3, 0, "Unknown UMC family"},
      {"UMC UMC UMC ", 5, 1, 0, "Unknown UMC family"},
      {"CyrixInstead", 7, 0, 0, "Unknown Cyrix family"},
      {"CyrixInstead", 4, 0, 0, "Unknown Cx5x86 family"},
      {"CyrixInstead", 5, 0, 0, "Unknown Cx6x86 family"},
      {"CyrixInstead", 6, 1, 0, "Unknown 6x86MX\\Cyrix III family"},
      {"NexGenDriven", 5, 1, 0, "Unknown NexGen family"},
      {"CentaurHauls", 6, 0, 0, "Unknown IDT\\Centaur family"},
      {"CentaurHauls", 5, 0, 0, "Unknown IDT\\Centaur family"},
      {"RiseRiseRise", 5, 1, 0, "Unknown Rise family"},
      {"TransmetaCPU", 6, 0, 0, "Unknown Transmeta family"},
      {"GenuineTMx86", 5, 0, 0, "Unknown Crusoe family"},
      // Later Intel processors name themselves; without a brand string they have no name.
      {"GenuineIntel", 15, 2, 2, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.vendor) + " family " + std::to_string(c.family) + " model " +
                 std::to_string(c.model) + " extended " + std::to_string(c.extendedFamily));
    Machine machine(NoBrandString(c.vendor, Signature(c.family, c.model, c.extendedFamily)));
    CCpuInfo info(machine.Sources());
    EXPECT_EQ(info.GetProcessorName(), c.name);
    EXPECT_EQ(info.ExtendedFamily(), c.extendedFamily);
  }
}

TEST(CpuInfo, VendorCodes) {
  const struct {
    const char* vendor;
    int code;
  } kCases[] = {
      {"AuthenticAMD", 0}, {"AMD ISBETTER", 0}, {"GenuineIntel", 1}, {"Geode By NSC", 2}, {"UMC UMC UMC ", 3},
      {"CyrixInstead", 4}, {"NexGenDriven", 5}, {"CentaurHauls", 6}, {"RiseRiseRise", 7}, {"GenuineTMx86", 8},
      {"TransmetaCPU", 8}, {"genuineintel", 9}, {"HygonGenuine", 9}, {"UMC UMC UMC_", 9},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.vendor);
    Machine machine(NoBrandString(c.vendor, Signature(6, 0)));
    EXPECT_EQ(CCpuInfo(machine.Sources()).Vendor(), c.code);
    EXPECT_EQ(VendorCode(c.vendor), c.code);
  }
  EXPECT_EQ(VendorCode("GenuineIntel "), kVendorUnknown);
}

TEST(CpuInfo, WithoutCpuidNothingIsKnown) {
  Machine machine(kPentium4Northwood, /*hasCpuid=*/false);
  CCpuInfo info(machine.Sources());
  EXPECT_EQ(info.GetProcessorName(), "");
  EXPECT_EQ(info.GetSpeedMHz(), -1);
  EXPECT_EQ(info.Vendor(), kVendorUnknown);
}

TEST(CpuInfo, TimeStampSpeed) {
  // The wait takes 50 ms plus the read that starts it; the overhead is two reads, which
  // come off the count.
  const struct {
    int64_t step;
    int mhz;
  } kCases[] = {
      {1'000'000, 2352},  // (2.4e9 * (0.051 - 0.002) / 50) / 1000
      {100'000, 2395},    // (2.4e9 * (0.0501 - 0.0002) / 50) / 1000
      {3'000'000, 2304},  // the wait overshoots to 54 ms: (2.4e9 * (0.054 - 0.006) / 50) / 1000
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.step);
    Machine machine(kCoreDuoT2300);
    machine.time.step = c.step;
    CCpuInfo info(machine.Sources());
    EXPECT_EQ(info.GetSpeedMHz(), c.mhz);
  }
}

TEST(CpuInfo, TimeStampSpeedWithoutAWorkingCounter) {
  {
    // No performance counter: no wait, so no cycles.
    Machine machine(kCoreDuoT2300);
    machine.time.frequency.reset();
    EXPECT_EQ(CCpuInfo(machine.Sources()).GetSpeedMHz(), 0);
  }
  {
    // A time-stamp counter that does not advance gives 0.
    Machine machine(kCoreDuoT2300);
    machine.time.tscPerFiveTicks = 0;
    EXPECT_EQ(CCpuInfo(machine.Sources()).GetSpeedMHz(), 0);
  }
}

TEST(CpuInfo, LoopSpeedWithoutTimeStampCounter) {
  const struct {
    int family;
    int64_t step;  // counter ticks the loop takes, at 1e9 per second
    int mhz;
  } kCases[] = {
      {3, 1'000'000'000, 1096},  // 1.15e9 / 1 s / 2^20
      {4, 1'000'000'000, 448},   // 4.7e8 / 2^20
      {5, 1'000'000'000, 410},   // 4.3e8 / 2^20
      {5, 250'000'000, 1640},    // 4.3e8 / 0.25 s / 2^20
      {6, 1'000'000'000, -1},    // no cycle count known
      {15, 1'000'000'000, -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.family);
    Machine machine(NoBrandString("GenuineIntel", Signature(c.family, 1), /*features=*/1));
    machine.time.step = c.step;
    CCpuInfo info(machine.Sources());
    EXPECT_FALSE(info.HasTimeStampCounter());
    EXPECT_EQ(info.GetSpeedMHz(), c.mhz);
  }

  // A counter that stands still measures nothing.
  Machine machine(NoBrandString("GenuineIntel", Signature(5, 2), 1));
  machine.time.step = 0;
  EXPECT_EQ(CCpuInfo(machine.Sources()).GetSpeedMHz(), -1);
}

TEST(CpuInfo, NamesFromProcCpuinfo) {
  const struct {
    const char* what;
    const char* text;
    const char* name;
  } kCases[] = {
      {"model name first", "processor\t: 0\nmodel name\t: ARMv7 Processor rev 4 (v7l)\nHardware\t: BCM2835\n",
       "ARMv7 Processor rev 4 (v7l)"},
      {"Hardware", "Processor\t: ARMv6-compatible processor rev 7 (v6l)\nHardware\t: BCM2708\n", "BCM2708"},
      {"Processor", "Processor\t: AArch64 Processor rev 4 (aarch64)\nprocessor\t: 0\nBogoMIPS\t: 38.40\n",
       "AArch64 Processor rev 4 (aarch64)"},
      {"none: lower-case processor is the index", "processor\t: 0\nBogoMIPS\t: 50.00\nCPU part\t: 0xd08\n",
       ""},
      {"empty", "", ""},
      {"no final line break", "isa\t: rv64imafdc\nmodel name : SiFive U74", "SiFive U74"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ProcessorNameFromCpuinfo(c.text), c.name);
  }
  EXPECT_EQ(SpeedFromMaxFrequency("1800000\n"), 1800);
  EXPECT_EQ(SpeedFromMaxFrequency(""), -1);
  EXPECT_EQ(SpeedFromMaxFrequency("n/a"), -1);
}

std::string RightTrimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(CpuInfo, ThisMachine) {
  std::vector<int> speeds;
  for (int i = 0; i < 3; ++i) speeds.push_back(CCpuInfo().GetSpeedMHz());
#if !defined(__x86_64__) && !defined(__i386__)
  if (speeds[0] == -1) GTEST_SKIP() << "no cpufreq here";
#endif
  // Being preempted only lengthens the wait, so the two lowest readings are the ones
  // to compare.
  std::sort(speeds.begin(), speeds.end());
  EXPECT_GT(speeds[0], 0);
  EXPECT_LE(speeds[1] - speeds[0], speeds[0] / 10);

#if defined(__x86_64__) || defined(__i386__)
  std::ifstream file("/proc/cpuinfo");
  std::ostringstream text;
  text << file.rdbuf();
  const std::string expected = ProcessorNameFromCpuinfo(text.str());
  if (expected.empty()) GTEST_SKIP() << "no model name in /proc/cpuinfo";
  EXPECT_EQ(RightTrimmed(CCpuInfo().GetProcessorName()), expected);
#endif
}

}  // namespace
}  // namespace kov
