// The worked example of wordsquash, one copy for the core's tests and the
// command line's: a source of four lines, the console report of its
// statistics pass and the destination that its rewrite pass writes.
#ifndef SUPPORT_WORDSQUASH_EXAMPLE_H_
#define SUPPORT_WORDSQUASH_EXAMPLE_H_

namespace test::worked_example {

inline constexpr char kSource[] =
    "start:  dc.b \"the cave is dark\",0\n"
    "hall:   dc.b \"The hall is dark. A cave+man waits!\",0\n"
    "        dc.b \"Dark cave\",0\n"
    "end:    rts\n";

inline constexpr char kReport[] =
    "3 labels found.\n"
    "7 different words found.\n"
    "12 words total.\n"
    "1. THE (2 times)\n"
    "2. CAVE (2 times)\n"
    "3. IS (2 times)\n"
    "4. DARK (2 times)\n"
    "4 sorted words.\n";

// The rewritten text, then the tables.
inline constexpr char kDestination[] =
    "start:  dc.b \"\",96,\" \",97,\" \",98,\" \",99,\"\",0\n"
    "hall:   dc.b \"\",96,\" HALL \",98,\" \",99,\". A \",97,\"MAN WAITS!\",0\n"
    "        dc.b \"\",99,\" \",97,\"\",0\n"
    "end:    rts\n"
    "\n"
    "mostusedword0: dc.b \"THE\"\n"
    "mostusedword1: dc.b \"CAVE\"\n"
    "mostusedword2: dc.b \"IS\"\n"
    "mostusedword3: dc.b \"DARK\"\n"
    "\n"
    "wordlengthtbl: dc.b 3\n"
    "               dc.b 4\n"
    "               dc.b 2\n"
    "               dc.b 4\n"
    "\n";

}  // namespace test::worked_example

#endif  // SUPPORT_WORDSQUASH_EXAMPLE_H_
