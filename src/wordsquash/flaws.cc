/*
 * Turns a collected flaw list into text, one message per stored flaw in source order, then a count
 * of those beyond the list's capacity.
 */
#include "flaws.h"

namespace wordsquash {

void WriteFlaws(const FlawList& flaws, streams::Writer& out) {
  for (size_t k = 0; k < flaws.shown(); ++k) {
    const Flaw& flaw = flaws.flaw(k);
    out.Append("Inputfile line ");
    out.AppendDecimal(flaw.line);
    switch (flaw.kind) {
      case FlawKind::kCodeByte:
        out.Append(": byte ");
        // Only this kind carries a byte; the other two store 0.
        out.AppendDecimal(flaw.byte);
        out.Append(" in a string reads as a word code\n");
        break;
      case FlawKind::kOpenString:
        out.Append(": string still open at the line end\n");
        break;
      case FlawKind::kZeroByte:
        out.Append(": zero byte ends the line early\n");
        break;
    }
  }
  // Storage stops at 20 while the total keeps counting: 23 flaws leave 3 here.
  int64_t hidden = flaws.total() - static_cast<int64_t>(flaws.shown());
  if (hidden > 0) {
    out.Append("Inputfile: ");
    out.AppendDecimal(hidden);
    out.Append(" more flaws\n");
  }
}

}  // namespace wordsquash
