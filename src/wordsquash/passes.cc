#include "passes.h"

#include <algorithm>
#include <cstring>

// doc/hacking.md follows a word through the two passes, function by
// function. Words of up to sixteen characters, nearly all words, are folded
// and hashed as two lanes; longer ones take the same steps on four
// (FoldKey(), Hash(), WordTable::Count(), Dictionary::Rewrite()).
//
// The statistics pass counts each word one word late: Prepare() folds and
// hashes it, and its index entry is read and counted only after the next
// word has been folded and hashed, so that the work on that word does not
// wait behind the load of the entry and the tests of what it holds. (Much of
// the counting waits so: the entries of the rarer words are not in the
// first-level cache.)
//
//   Word(w1)            Word(w2)            Word(w3)            Settle()
//   fold, hash w1       fold, hash w2       fold, hash w3
//   count w0 ---------> count w1 ---------> count w2 ---------> count w3
//   (the blank key)     (load, test, add)
//
// Against counting each word at once this measured about 2 % of the
// program's time; fetching the entry into the cache ahead, at Prepare(),
// measured nothing more and is not done.
//
// The rewrite pass cannot wait so: where a word is written depends on the
// length of the word before it. Its chain is word, fold, hash, one load of
// the dictionary's index position (which holds the code's length), and that
// wait, more than the number of instructions, sets its speed.

namespace wordsquash {
namespace {

// The passes, for the instruction set that finds the byte classes (defined
// further down).
template <Isa kIsa>
PassStatus CountWordsWith(streams::Reader& source, Statistics* stats);
template <Isa kIsa>
PassStatus RewriteTextWith(streams::Reader& source, const Dictionary& dictionary,
                           streams::Writer& out, RewriteNotes* notes);
#if STREAMS_HAS_AVX2
STREAMS_TARGET_AVX2 STREAMS_FLATTEN PassStatus CountWordsAvx2(streams::Reader& source,
                                                              Statistics* stats);
STREAMS_TARGET_AVX2 STREAMS_FLATTEN PassStatus RewriteTextAvx2(streams::Reader& source,
                                                               const Dictionary& dictionary,
                                                               streams::Writer& out,
                                                               RewriteNotes* notes);
#endif

}  // namespace

PassStatus CountWords(streams::Reader& source, Statistics* stats) {
#if STREAMS_HAS_AVX2
  if (streams::HasAvx2()) return CountWordsAvx2(source, stats);
#endif
  return CountWordsWith<Isa::kBase>(source, stats);
}

void WriteReport(const Statistics& stats, const Dictionary& dictionary, streams::Writer& out) {
  out.AppendDecimal(stats.labels);
  out.Append(" labels found.\n");
  out.AppendDecimal(static_cast<long long>(stats.table.size()));
  out.Append(" different words found.\n");
  out.AppendDecimal(stats.words);
  out.Append(" words total.\n");
  for (size_t k = 0; k < dictionary.size(); ++k) {
    out.AppendDecimal(static_cast<long long>(k + 1));
    out.Append(". ");
    out.Append(dictionary.word(k), dictionary.length(k));
    out.Append(" (");
    out.AppendDecimal(dictionary.count(k));
    out.Append(" times)\n");
  }
  out.AppendDecimal(static_cast<long long>(dictionary.size()));
  out.Append(" sorted words.\n");
}

PassStatus RewriteText(streams::Reader& source, const Dictionary& dictionary, streams::Writer& out,
                       RewriteNotes* notes) {
#if STREAMS_HAS_AVX2
  if (streams::HasAvx2()) return RewriteTextAvx2(source, dictionary, out, notes);
#endif
  return RewriteTextWith<Isa::kBase>(source, dictionary, out, notes);
}

void AppendTables(const Dictionary& dictionary, streams::Writer& out) {
  out.Put('\n');
  for (size_t k = 0; k < dictionary.size(); ++k) {
    out.Append("mostusedword");
    out.AppendDecimal(static_cast<long long>(k));
    out.Append(": dc.b \"");
    out.Append(dictionary.word(k), dictionary.length(k));
    out.Append("\"\n");
  }
  out.Put('\n');
  for (size_t k = 0; k < dictionary.size(); ++k) {
    // The blanks stand where the label stands on the first line, so that every
    // dc.b of the table is in the same column.
    out.Append(k == 0 ? "wordlengthtbl: dc.b " : "               dc.b ");
    out.AppendDecimal(static_cast<long long>(dictionary.length(k)));
    out.Put('\n');
  }
  out.Put('\n');
}

namespace {

// The statistics pass's actions: only finished words matter. A word of up
// to sixteen characters is counted one word late, after the next one has been
// folded and hashed (see the timeline above; worth about 2 %). When no word
// waits, the blank key does: counting it changes no word's count.
struct CountAction {
  explicit CountAction(WordTable& word_table)
      : table(&word_table), blank(word_table.Prepare(kNoWord, 0)), waiting(blank) {}

  // Only the words are looked at.
  void Gap(const uint8_t*, size_t) {}
  // Characters of a string still open at the line end are no word.
  void Pending(const uint8_t*, size_t) {}
  void Word(const uint8_t* word, size_t size) {
    // One-character and overlong words raise the total only; so do new words
    // that find the table full.
    ++words;
    if (size > internal::kShortWordLength) [[unlikely]] {
      CountWaiting();
      table->CountWord(word, size);
      return;
    }
    // Folding one-character words to the blank key instead of this test, so
    // that no branch depends on the length, measured nothing: -1 to +3 % of
    // the program's time, in alternating pairs on bench/wordsquash.sh's
    // 64 MiB source, where two builds of the same code differed by up to 4 %.
    if (size < kMinWordLength) return;
    WordTable::Prepared next = table->Prepare(word, size);
    table->Count(waiting);
    waiting = next;
  }
  // Counts the word still waiting; then none waits.
  void CountWaiting() {
    table->Count(waiting);
    waiting = blank;
  }
  // Counts the word still waiting, and adds the words to `stats`.
  void Settle(Statistics* stats) {
    CountWaiting();
    stats->words += words;
    words = 0;
  }

  static constexpr uint8_t kNoWord[internal::kShortWordLength] = {};
  // Not references, nor const, so that CountRun() can copy the action back.
  WordTable* table;
  WordTable::Prepared blank;
  WordTable::Prepared waiting;
  int64_t words = 0;  // added to the statistics by Settle()
};

// Bit 7 of a byte of the result is set where that byte of `lane` is 96 or
// more, a byte that the target takes for a word code: bit 7 is set already,
// or adding 32 to the low seven bits carries into it. Other bits are noise.
inline uint64_t CodeBytes(uint64_t lane) {
  return ((lane & 0x7F7F7F7F7F7F7F7Fu) + 0x2020202020202020u) | lane;
}
inline constexpr uint64_t kHighBits = 0x8080808080808080u;

// The rewrite pass's actions, writing into a span reserved for the whole line.
// With kFindsCodeBytes they also keep the first byte from 96 up that a word
// writes. Without, they only OR the bytes of every folded word into `folded`,
// position by position: a byte from 96 up makes its position's OR 96 or more,
// so a line whose `folded` holds no such byte wrote none.
template <bool kFindsCodeBytes>
struct RewriteAction {
  const Dictionary& dictionary;
  uint8_t* out;
  uint64_t folded = 0;
  uint8_t code_byte = 0;  // the first byte from 96 up written in a word; 0 for none

  void Gap(const uint8_t* text, size_t size) {
    // Gaps are short, the one from a line's last string to the next line's
    // first included: 32 bytes are copied at once, the rest overwritten.
    // Against a copy of the gap's own length: about 15 % of the program's
    // time.
    std::memcpy(out, text, 32);
    if (size > 32) [[unlikely]]
      std::memcpy(out, text, size);
    out += size;
  }
  void Pending(const uint8_t* text, size_t size) { Folded(text, size); }
  void Word(const uint8_t* word, size_t size) {
    // What is written is the folded word or the text of its code, which holds
    // no byte from 96 up; the bytes past its length are zero. A one-character
    // word goes through the lookup all the same: it is no entry.
    if (size <= internal::kShortWordLength) {
      internal::ShortKey key = internal::FoldShort(word, size);
      folded |= key.lanes[0] | key.lanes[1];
      size_t length;
      internal::ShortKey rewrite = dictionary.RewriteShort(key, size, &length);
      internal::StoreLanes(out, rewrite.lanes, 2);
      if (kFindsCodeBytes) FindCodeByte(out, length);
      out += length;
      return;
    }
    // Overlong words are never in the dictionary.
    if (size > kMaxWordLength) {
      Folded(word, size);
      return;
    }
    WordKey key;
    internal::FoldKey(word, size, &key);
    folded |= key.lanes[0] | key.lanes[1] | key.lanes[2] | key.lanes[3];
    // The kKeySize bytes copied past the rewrite's end are overwritten by
    // what follows, or lie beyond the line.
    size_t length;
    const uint64_t* rewrite = dictionary.Rewrite(key, &length);
    internal::StoreLanes(out, rewrite, kKeySize / 8);
    if (kFindsCodeBytes) FindCodeByte(out, length);
    out += length;
  }
  void Folded(const uint8_t* text, size_t size) {
    uint8_t highest = 0;
    for (size_t i = 0; i < size; ++i) {
      out[i] = Fold(text[i]);
      highest = out[i] > highest ? out[i] : highest;
    }
    folded |= highest;
    if (kFindsCodeBytes) FindCodeByte(out, size);
    out += size;
  }
  // Keeps the first byte from 96 up of the folded `word`, unless the line
  // has one already.
  void FindCodeByte(const uint8_t* word, size_t size) {
    for (size_t i = 0; i < size && code_byte == 0; ++i) {
      if (word[i] >= kFirstCode) code_byte = word[i];
    }
  }
};

// The first byte from 96 up that the rewrite of text[0, size) writes in a
// word, or 0; the rewrite goes to a scratch line.
uint8_t FirstCodeByte(const uint8_t* text, size_t size, const Dictionary& dictionary) {
  static uint8_t scratch[kMinRewriteBuffer];
  RewriteAction<true> action{dictionary, scratch};
  ScanText(text, size, 0, action);
  return action.code_byte;
}

// The words of a run of lines, counted in a function of its own on a copy of
// the action: the compiler then keeps the waiting word and the totals in
// registers, where in the whole pass it keeps them in memory: about 2 %.
inline bool CountRunWith(const LineRun& run, CountAction& action) {
  CountAction local = action;
  bool scanned = ScanRun<true>(run, local);
  action = local;
  return scanned;
}
template <Isa kIsa>
STREAMS_NOINLINE bool CountRun(const LineRun& run, CountAction& action) {
  return CountRunWith(run, action);
}
#if STREAMS_HAS_AVX2
template <>
STREAMS_NOINLINE STREAMS_TARGET_AVX2 STREAMS_FLATTEN bool CountRun<Isa::kAvx2>(
    const LineRun& run, CountAction& action) {
  return CountRunWith(run, action);
}
#endif

// The statistics pass, with the byte classes found by kIsa.
template <Isa kIsa>
PassStatus CountWordsWith(streams::Reader& source, Statistics* stats) {
  TextLines lines(source);
  CountAction action{stats->table};
  LineRun run;
  // A labelled line holds a colon, at `colon`; the scan starts after the
  // first one, so a quote in front of it is not seen.
  auto count_line = [&](const uint8_t* text, size_t size) {
    size_t colon = FindByte(text, size, ':');
    if (colon == size) return;
    ++stats->labels;
    ScanText(text, size, colon + 1, action);
  };
  for (;;) {
    // Most of the source comes in runs of whole lines, scanned at once:
    // against a scan of every line on its own, the runs take about 13 % off
    // the program's time.
    if (lines.NextRun<kIsa, true>(kRunChunks * 64, &run)) {
      if (CountRun<kIsa>(run, action)) [[likely]] {
        stats->labels += run.labels;
      } else {
        ForEachLine(run, count_line);
      }
      continue;
    }
    const uint8_t* text;
    size_t size;
    if (!lines.Next(&text, &size)) break;
    count_line(text, size);
  }
  action.Settle(stats);
  stats->bytes = lines.bytes();
  return source.failed() ? PassStatus::kReadError : PassStatus::kOk;
}

// The rewrite pass, with the byte classes found by kIsa.
template <Isa kIsa>
PassStatus RewriteTextWith(streams::Reader& source, const Dictionary& dictionary,
                           streams::Writer& out, RewriteNotes* notes) {
  TextLines lines(source);
  LineFlaws line;  // of the source line being read
  LineRun run;
  // Runs as long as the writer holds their rewrite, and a folded word after it.
  size_t run_size = std::min(kRunChunks * 64, (out.capacity() - kKeySize) / 7 * 2);
  // The end of a source line, whose last text line has been written.
  auto end_line = [&] {
    notes->flaws.Note(line);
    line = LineFlaws{line.line + 1};
  };
  // Writes one text line, with what it shows of the flaws of its source line.
  auto rewrite_line = [&](const uint8_t* text, size_t size) {
    RewriteAction<false> action{dictionary, out.Reserve(kMinRewriteBuffer)};
    line.open_string |= ScanText(text, size, 0, action);
    out.Commit(action.out);
    if ((CodeBytes(action.folded) & kHighBits) != 0 && line.code_byte == 0) [[unlikely]] {
      line.code_byte = FirstCodeByte(text, size, dictionary);
    }
  };
  for (;;) {
    // Once a write has failed, nothing more is read: the rest of the text
    // would go nowhere.
    if (out.failed()) [[unlikely]]
      break;
    // Most of the source comes in runs of whole lines, rewritten at once.
    if (lines.NextRun<kIsa>(run_size, &run)) {
      RewriteAction<false> action{dictionary, out.Reserve(MaxRewrittenLength(run.size) + kKeySize)};
      if (ScanRun(run, action)) [[likely]] {
        out.Commit(action.out);
        if ((CodeBytes(action.folded) & kHighBits) == 0) [[likely]] {
          // The first line of the run ends the source line being read; the
          // others are whole source lines without a flaw.
          end_line();
          line.line += run.lines - 1;
        } else {
          ForEachLine(run, [&](const uint8_t* text, size_t size) {
            if (line.code_byte == 0) line.code_byte = FirstCodeByte(text, size, dictionary);
            end_line();
          });
        }
      } else {
        ForEachLine(run, [&](const uint8_t* text, size_t size) {
          rewrite_line(text, size);
          end_line();
        });
      }
      continue;
    }
    const uint8_t* text;
    size_t size;
    if (!lines.Next(&text, &size)) break;
    rewrite_line(text, size);
    line.zero_byte |= lines.cut_by_zero();
    if (lines.ends_line()) end_line();
  }
  // The last line, when the source does not end with a line end.
  notes->flaws.Note(line);
  notes->bytes = lines.bytes();
  if (source.failed()) return PassStatus::kReadError;
  return out.failed() ? PassStatus::kWriteError : PassStatus::kOk;
}

#if STREAMS_HAS_AVX2
// The passes compiled for AVX2 as a whole, everything they call inlined:
// about 12 % of the program's time (see Isa).
STREAMS_TARGET_AVX2 STREAMS_FLATTEN PassStatus CountWordsAvx2(streams::Reader& source,
                                                              Statistics* stats) {
  return CountWordsWith<Isa::kAvx2>(source, stats);
}
STREAMS_TARGET_AVX2 STREAMS_FLATTEN PassStatus RewriteTextAvx2(streams::Reader& source,
                                                               const Dictionary& dictionary,
                                                               streams::Writer& out,
                                                               RewriteNotes* notes) {
  return RewriteTextWith<Isa::kAvx2>(source, dictionary, out, notes);
}
#endif

}  // namespace

}  // namespace wordsquash
