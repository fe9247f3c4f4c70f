// Command-line reading shared by the harness tools.
#pragma once

namespace vqtest {

// A whole number written alone in text, within low..high. False otherwise.
bool ParseInt(const char* text, long long low, long long high, long long* out);
// Tells a bad option on stderr as "program: message value" and returns the exit status for
// bad options, 2.
int OptionError(const char* program, const char* message, const char* value);

}  // namespace vqtest
