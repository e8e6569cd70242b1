#pragma once
// The shortest text that reads back as exactly the same number, written into `out`; returns
// the end of the text. `out` must hold at least 32 characters.
namespace sk {

char* ShortestText(char* out, float value);
char* ShortestText(char* out, double value);

}  // namespace sk
