// Numbers that never depend on the C locale. Parsing stands in for the Windows C
// runtime's atof/atoi (decimal only: no hex, no "inf"/"nan"); formatting gives what the
// C locale's "%.12g" and "%d" give, whatever the process locale is.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kov {

// atof: skips leading white space, reads [sign] digits [. digits] [(e|E|d|D) [sign] digits]
// as far as they go; anything else ends the number; no number gives 0. Overflow gives
// +-HUGE_VAL as the runtime does.
double ParseDouble(std::string_view text);
// atoi: leading white space, [sign] digits; saturates at INT_MIN/INT_MAX.
int ParseInt(std::string_view text);
// How many characters ParseDouble would consume (0 when there is no number).
size_t ScanDouble(std::string_view text, double* value);

std::string FormatG12(double value);  // "%.12g"
std::string FormatInt(int value);     // "%d"

// The truncation rule for doubles used as integers: toward zero to 64 bits, the low 32
// bits kept; a non-finite value or |x| >= 2^63 gives 0.
int32_t TruncateToInt(double value);

}  // namespace kov
