#include "wordsquash/passes.h"

#include <cstring>

namespace wordsquash {
namespace {

// The statistics pass's actions: only finished words matter.
struct CountAction {
  Statistics& stats;

  void Outside(const uint8_t*, size_t) {}
  void Quote() {}
  void Delimiters(const uint8_t*, size_t) {}
  // Characters of a string still open at the line end are no word.
  void Pending(const uint8_t*, size_t) {}
  void Word(const uint8_t* word, size_t size) {
    // One-character and overlong words raise the total only; so do new words
    // that find the table full.
    ++stats.words;
    stats.table.CountWord(word, size);
  }
};

// The rewrite pass's actions, writing into a span reserved for the whole line.
struct RewriteAction {
  const Dictionary& dictionary;
  uint8_t* out;

  void Outside(const uint8_t* text, size_t size) {
    std::memcpy(out, text, size);
    out += size;
  }
  void Quote() { *out++ = kQuote; }
  void Delimiters(const uint8_t* text, size_t size) {
    // Runs are short: sixteen bytes are copied at once, the rest overwritten.
    std::memcpy(out, text, 16);
    if (size > 16) std::memcpy(out, text, size);
    out += size;
  }
  void Pending(const uint8_t* text, size_t size) { Folded(text, size); }
  void Word(const uint8_t* word, size_t size) {
    // Overlong words are never in the dictionary; nor are one-character
    // words, which go through the lookup all the same.
    if (size <= internal::kShortWordLength) {
      size_t length;
      uint64_t rewrite = dictionary.RewriteShort(word, size, &length);
      std::memcpy(out, &rewrite, sizeof rewrite);
      out += length;
      return;
    }
    if (size > kMaxWordLength) {
      Folded(word, size);
      return;
    }
    WordKey key;
    internal::FoldKey(word, size, &key);
    // The kKeySize bytes copied past the rewrite's end are overwritten by
    // what follows, or lie beyond the line.
    size_t length;
    std::memcpy(out, dictionary.Rewrite(key, &length), kKeySize);
    out += length;
  }
  void Folded(const uint8_t* text, size_t size) {
    for (size_t i = 0; i < size; ++i) out[i] = Fold(text[i]);
    out += size;
  }
};

}  // namespace

PassResult CountWords(platform::Reader& source, Statistics* stats) {
  TextLines lines(source);
  CountAction action{*stats};
  const uint8_t* text;
  size_t size;
  while (lines.Next(&text, &size)) {
    // A labelled line holds a colon; the scan starts after the first one, so
    // a quote in front of it is not seen.
    size_t colon = FindByte(text, size, ':');
    if (colon == size) continue;
    ++stats->labels;
    ScanText(text, size, colon + 1, action);
  }
  return source.failed() ? PassResult::kReadError : PassResult::kOk;
}

void WriteReport(const Statistics& stats, const Dictionary& dictionary, platform::Writer& out) {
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

PassResult RewriteText(platform::Reader& source, const Dictionary& dictionary,
                       platform::Writer& out) {
  TextLines lines(source);
  const uint8_t* text;
  size_t size;
  while (lines.Next(&text, &size)) {
    RewriteAction action{dictionary, out.Reserve(kMinRewriteBuffer)};
    ScanText(text, size, 0, action);
    out.Commit(action.out);
  }
  return source.failed() ? PassResult::kReadError : PassResult::kOk;
}

void AppendTables(const Dictionary& dictionary, platform::Writer& out) {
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

}  // namespace wordsquash
