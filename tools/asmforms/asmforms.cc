// Makes the ca65, ACME and 64tass forms of the routines of target/ from
// their dasm sources, which stay the routines' only home:
//
//   asmforms <target folder> <fragments folder> <output folder>
//     writes <output>/<assembler>/<routine> for every routine of kRoutines
//     and every assembler of kAssemblers, from <target>/<routine> and the
//     hand-written fragments in <fragments>/<assembler>.frag;
//   asmforms --program <assembler> <source> <output>
//     translates one dasm program that uses no fragment (the examples of
//     target/README.md, a text for wordsquash).
//
// Run it on the source tree (asmforms target tools/asmforms target) after
// changing a routine or a fragment (doc/hacking.md); TargetFormsTest makes
// them in a temporary folder and compares them with the committed ones.
//
// A line is translated mechanically when it is a label, an instruction, an
// equate or a plain directive (dc.b, dc.w, ds.b, include, incbin, org,
// processor), or a conditional of a simple kind (IF name, IF !name, IFCONST
// name, IFNCONST name, ELSE, ENDIF; 64tass, which cannot ask whether a name
// is defined, takes IFCONST name as a test of a weak default of 0 and needs
// a fragment for IFNCONST). Every other construct (REPEAT, SET, ECHO, ERR, the
// checks of the callbacks) must be covered by a fragment: the lines of dasm
// text it replaces, compared without comments and blanks, and what an
// assembler gets in their place. A fragment may hold placeholders ({name})
// for words that differ between routines, and stand for every routine
// (the include guards, written once for all). A fragment that matches
// nowhere, or a line that neither rule covers, stops the tool with a
// message naming it, so that a changed routine never yields a silently
// wrong form.
//
// dasm's SUBROUTINE scopes of local labels (.name) become, for ca65, a
// .scope in which the labels of the interface are defined with :: in the
// global scope; for ACME, a !zone, whose .name labels are dasm's; for
// 64tass, cheap local labels (_name), which live between two plain code
// labels: where a local label is used across a global one, the global one
// is defined as "name = *", which starts no new scope, and a region that
// uses a local label before its first global one opens with a label named
// after its file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kRoutines[] = {"sim65_machine.asm", "depack_small.asm", "depack_fast.asm",
                                 "depack_stream.asm", "expand_words.asm", "expand_fast.asm",
                                 "sprite_band.asm"};

enum class Asm { kCa65, kAcme, k64tass };
struct AsmName {
  Asm as;
  const char* name;
};
const AsmName kAssemblers[] = {
    {Asm::kCa65, "ca65"}, {Asm::kAcme, "acme"}, {Asm::k64tass, "64tass"}};

// One line of dasm source, split.
struct Line {
  std::string raw;
  std::string label;    // without a trailing colon; empty when none
  std::string op;       // the mnemonic or directive, or "=" for an equate
  std::string operand;  // trimmed
  std::string comment;  // from the ';' on, or empty
  size_t comment_column = 0;
  bool code = false;   // false: blank or comment only
  bool colon = false;  // the label ends in a colon
};

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

Line Split(const std::string& raw) {
  Line line;
  line.raw = raw;
  bool quoted = false;
  size_t comment = raw.size();
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '"') quoted = !quoted;
    if (raw[i] == ';' && !quoted) {
      comment = i;
      break;
    }
  }
  if (comment < raw.size()) {
    line.comment = raw.substr(comment);
    while (!line.comment.empty() && (line.comment.back() == ' ' || line.comment.back() == '\r'))
      line.comment.pop_back();
  }
  line.comment_column = comment;
  std::string code = raw.substr(0, comment);
  if (Trim(code).empty()) return line;
  line.code = true;
  size_t at = 0;
  if (code[0] != ' ' && code[0] != '\t') {
    at = code.find_first_of(" \t");
    if (at == std::string::npos) at = code.size();
    line.label = code.substr(0, at);
    if (!line.label.empty() && line.label.back() == ':') {
      line.label.pop_back();
      line.colon = true;
    }
  }
  std::string rest = Trim(code.substr(at));
  if (rest.empty()) return line;
  size_t end = rest.find_first_of(" \t");
  if (end == std::string::npos) end = rest.size();
  line.op = rest.substr(0, end);
  line.operand = Trim(rest.substr(end));
  if (line.op.size() > 1 && line.op[0] == '=') {  // "name =expr"
    line.operand = Trim(line.op.substr(1) + " " + line.operand);
    line.op = "=";
  }
  return line;
}

// The line as the fragments compare it: its code, blanks collapsed.
std::string Normal(const Line& line) {
  std::string out;
  bool blank = false;
  for (char c : Trim(line.raw.substr(0, line.comment_column))) {
    if (c == ' ' || c == '\t') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

bool IsLocal(const std::string& name) { return !name.empty() && name[0] == '.'; }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool IsMnemonic(const std::string& op) {
  static const std::set<std::string> kMnemonics = {
      "adc", "and", "asl", "bcc", "bcs", "beq", "bit", "bmi", "bne", "bpl", "brk", "bvc",
      "bvs", "clc", "cld", "cli", "clv", "cmp", "cpx", "cpy", "dec", "dex", "dey", "eor",
      "inc", "inx", "iny", "jmp", "jsr", "lda", "ldx", "ldy", "lsr", "nop", "ora", "pha",
      "php", "pla", "plp", "rol", "ror", "rti", "rts", "sbc", "sec", "sed", "sei", "sta",
      "stx", "sty", "tax", "tay", "tsx", "txa", "txs", "tya"};
  return kMnemonics.count(Lower(op)) != 0;
}

// The names of the dasm local labels that `text` refers to.
std::vector<std::string> LocalRefs(const std::string& text) {
  std::vector<std::string> refs;
  static const std::regex kLocal(R"((^|[^\w.])\.([A-Za-z_]\w*))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kLocal);
       it != std::sregex_iterator(); ++it)
    refs.push_back(std::string(".").append((*it)[2].str()));
  return refs;
}

// A fragment: the dasm lines it replaces in `file`, or in any routine
// where `file` is "*" (a routine holds it once or not at all). A dasm line
// may hold placeholders, {name}, each standing for the same word wherever
// it occurs; the text takes the words in their place.
struct Fragment {
  std::string file;
  std::vector<std::string> dasm;  // Normal() of each code line
  std::string text;               // what replaces them
  int line = 0;                   // in the fragment file
  bool used = false;
  bool with_comment = false;  // replaces the comment lines right above too
};

using Values = std::map<std::string, std::string>;

// Whether the dasm line `line` is `pattern`, its placeholders taking the
// words that `values` holds for them already, or giving them their words.
bool Matches(const std::string& pattern, const std::string& line, Values* values) {
  if (pattern.find('{') == std::string::npos) return pattern == line;
  std::string re;
  std::vector<std::string> names;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string::npos;
    if (close != std::string::npos) {
      names.push_back(pattern.substr(i + 1, close - i - 1));
      re += "([A-Za-z0-9_.$]+)";
      i = close;
    } else if (std::string("\\^$.|?*+()[]{}").find(pattern[i]) != std::string::npos) {
      re += std::string("\\") + pattern[i];
    } else {
      re += pattern[i];
    }
  }
  std::smatch m;
  if (!std::regex_match(line, m, std::regex(re))) return false;
  Values taken = *values;
  for (size_t k = 0; k < names.size(); ++k) {
    auto [it, fresh] = taken.emplace(names[k], m[k + 1].str());
    if (!fresh && it->second != m[k + 1].str()) return false;
  }
  *values = taken;
  return true;
}

// `text` with each {name} of `values` replaced by its word.
std::string Fill(std::string text, const Values& values) {
  for (const auto& [name, word] : values) {
    const std::string key = "{" + name + "}";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + word.size()))
      text.replace(at, key.size(), word);
  }
  return text;
}

bool ReadFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Fragment files: "@@ <routine>", the dasm lines, "@@ as", the assembler's
// lines, "@@ end". "@@ <routine> with the comment above" replaces the
// comment lines right above the dasm lines as well, for a comment that
// explains dasm's way. Lines outside an entry are comments.
bool ReadFragments(const std::string& path, std::vector<Fragment>* out, std::string* error) {
  std::string text;
  if (!ReadFile(path, &text)) {
    *error = "cannot read " + path;
    return true;  // an assembler with no fragments at all
  }
  int state = 0;  // 0 outside, 1 dasm lines, 2 assembler lines
  Fragment f;
  int number = 0;
  for (const std::string& row : Lines(text)) {
    ++number;
    if (row.rfind("@@ ", 0) == 0) {
      const std::string word = Trim(row.substr(3));
      if (state == 0) {
        f = Fragment{};
        const std::string kWith = " with the comment above";
        f.with_comment = word.size() > kWith.size() &&
                         word.compare(word.size() - kWith.size(), kWith.size(), kWith) == 0;
        f.file = f.with_comment ? word.substr(0, word.size() - kWith.size()) : word;
        f.line = number;
        state = 1;
      } else if (state == 1 && word == "as") {
        state = 2;
      } else if (state == 2 && word == "end") {
        if (f.dasm.empty()) {
          *error = path + ":" + std::to_string(f.line) + ": a fragment without dasm lines";
          return false;
        }
        out->push_back(f);
        state = 0;
      } else {
        *error = path + ":" + std::to_string(number) + ": unexpected " + row;
        return false;
      }
      continue;
    }
    if (state == 1) {
      Line l = Split(row);
      if (l.code) f.dasm.push_back(Normal(l));
    } else if (state == 2) {
      f.text += row + "\n";
    }
  }
  if (state != 0) {
    *error = path + ": the last fragment has no @@ end";
    return false;
  }
  return true;
}

class Translator {
 public:
  Translator(Asm as, std::string file) : as_(as), file_(std::move(file)) {
    stem_ = file_.substr(0, file_.find('.'));
  }

  // Translates `source`; `fragments` of this file replace the lines they
  // match. Returns false with `error` set where a line has no rule.
  bool Run(const std::vector<std::string>& source, std::vector<Fragment*>& fragments,
           const std::string& banner, std::string* out, std::string* error);

 private:
  bool Emit(const Line& line, size_t index, std::string* out, std::string* error);
  std::string Label(const std::string& name) const;
  std::string Operand(const std::string& operand) const;
  std::string Format(const std::string& label, const std::string& op, const std::string& operand,
                     const Line& line) const;
  void Analyse(const std::vector<Line>& lines, const std::vector<int>& covered,
               const std::vector<Fragment*>& fragments);

  Asm as_;
  std::string file_;
  std::string stem_;
  bool in_scope_ = false;        // inside a dasm SUBROUTINE scope
  size_t last_code_ = 0;         // the index of the last line of code
  int scopes_ = 0;               // SUBROUTINE scopes opened so far
  std::vector<bool> acme_else_;  // ACME: the open conditionals
  std::set<std::string> weak_;   // 64tass: names given a default of 0
  // 64tass: the lines that open a region with an anchor, and the global
  // code labels defined as "name = *".
  std::set<size_t> anchors_;
  std::set<size_t> star_labels_;
};

std::string Translator::Label(const std::string& name) const {
  if (IsLocal(name)) {
    switch (as_) {
      case Asm::kCa65:
        return name.substr(1);
      case Asm::kAcme:
        return name;
      case Asm::k64tass:
        return std::string("_").append(name, 1);
    }
  }
  if (as_ == Asm::kCa65 && in_scope_) return std::string("::").append(name);
  return name;
}

std::string Translator::Operand(const std::string& operand) const {
  std::string prefix = as_ == Asm::kCa65 ? "" : as_ == Asm::kAcme ? "." : "_";
  static const std::regex kLocal(R"((^|[^\w.])\.([A-Za-z_]\w*))");
  return std::regex_replace(operand, kLocal, "$1" + prefix + "$2");
}

std::string Translator::Format(const std::string& label, const std::string& op,
                               const std::string& operand, const Line& line) const {
  std::string s = label;
  // ca65 wants a colon after a label; the others keep the source's, which
  // wordsquash looks for.
  if ((as_ == Asm::kCa65 || line.colon) && !label.empty() && op != "=") s += ":";
  if (!op.empty()) {
    if (s.size() < 8) {
      s.resize(8, ' ');
    } else {
      s += ' ';
    }
    if (op == "=") {
      // Equates keep their own layout: "name = value".
      s = label;
      const size_t eq = line.raw.find('=');
      const size_t width = eq == std::string::npos ? label.size() + 1 : eq;
      if (s.size() < width) s.resize(width, ' ');
      if (s.back() != ' ') s += ' ';
      s += "= " + operand;
    } else {
      s += op;
      if (!operand.empty()) s += " " + operand;
    }
  }
  if (!line.comment.empty()) {
    if (s.size() < line.comment_column) {
      s.resize(line.comment_column, ' ');
    } else if (!s.empty()) {
      s += ' ';
    }
    s += line.comment;
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s + "\n";
}

bool Translator::Emit(const Line& line, size_t index, std::string* out, std::string* error) {
  const std::string where = file_ + ":" + std::to_string(index + 1);
  if (!line.code) {
    *out += line.raw + "\n";
    return true;
  }
  const std::string op = line.op;
  const std::string upper = [&] {
    std::string u = op;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
  }();
  Line bare = line;  // for directives that take no label

  if (upper == "SUBROUTINE") {
    if (!line.label.empty()) {
      *error = where + ": a label on SUBROUTINE";
      return false;
    }
    // A fresh scope, unless the file ends here (then only the old one closes).
    switch (as_) {
      case Asm::kCa65:
        if (in_scope_) *out += Format("", ".endscope", "", line);
        break;
      case Asm::kAcme:
        *out += Format("", "!zone", in_scope_ ? "" : stem_, line);
        break;
      case Asm::k64tass:
        break;
    }
    in_scope_ = index < last_code_;
    if (as_ == Asm::kCa65 && in_scope_) *out += Format("", ".scope", "", bare);
    ++scopes_;
    if (as_ == Asm::k64tass && anchors_.count(index)) {
      Line anchor;
      anchor.comment = "; the scope of the local labels below";
      anchor.comment_column = 32;
      *out += Format(stem_ + (scopes_ > 1 ? "_" + std::to_string(scopes_) : ""), "", "", anchor);
    }
    return true;
  }

  // Conditionals.
  if (upper == "IF" || upper == "IFCONST" || upper == "IFNCONST" || upper == "ELSE" ||
      upper == "ENDIF") {
    if (!line.label.empty()) {
      *error = where + ": a label on " + op;
      return false;
    }
    static const std::regex kName(R"(!?[A-Za-z_]\w*)");
    if ((upper == "IF" || upper == "IFCONST" || upper == "IFNCONST") &&
        (!std::regex_match(line.operand, kName) || (upper != "IF" && line.operand[0] == '!'))) {
      *error = where + ": " + op + " " + line.operand + " needs a fragment";
      return false;
    }
    const bool negated = !line.operand.empty() && line.operand[0] == '!';
    const std::string name = negated ? line.operand.substr(1) : line.operand;
    switch (as_) {
      case Asm::kCa65: {
        // Inside a .scope a name not yet defined there is not constant:
        // the flags and names of the program are asked for in the global
        // scope.
        const std::string global = in_scope_ ? std::string("::").append(name) : name;
        if (upper == "IF") *out += Format("", ".if", (negated ? "!" : "") + global, line);
        if (upper == "IFCONST") *out += Format("", ".ifdef", global, line);
        if (upper == "IFNCONST") *out += Format("", ".ifndef", global, line);
        if (upper == "ELSE") *out += Format("", ".else", "", line);
        if (upper == "ENDIF") *out += Format("", ".endif", "", line);
        break;
      }
      case Asm::kAcme:
        if (upper == "IF") *out += Format("", "!if", name + (negated ? " = 0 {" : " {"), line);
        if (upper == "IFCONST") *out += Format("", "!ifdef", name + " {", line);
        if (upper == "IFNCONST") *out += Format("", "!ifndef", name + " {", line);
        if (upper == "ELSE") *out += Format("", "}", "else {", line);
        if (upper == "ENDIF") *out += Format("", "}", "", line);
        break;
      case Asm::k64tass:
        if (upper == "IFNCONST") {
          *error = where + ": IFNCONST " + name + " needs a fragment for 64tass";
          return false;
        }
        if (upper == "IF") *out += Format("", ".if", line.operand, line);
        if (upper == "IFCONST") {
          // 64tass has no test for a name: a default of 0, which the
          // program's own definition overrides, stands for none.
          if (weak_.insert(name).second) {
            Line plain;
            Line none;
            none.comment = "; none, unless the program defines it";
            none.comment_column = 32;
            *out += Format("", ".weak", "", plain);
            *out += Format(name, "=", "0", none);
            *out += Format("", ".endweak", "", plain);
          }
          *out += Format("", ".if", name + " != 0", line);
        }
        if (upper == "ELSE") *out += Format("", ".else", "", line);
        if (upper == "ENDIF") *out += Format("", ".endif", "", line);
        break;
    }
    return true;
  }

  std::string label = line.label.empty() ? "" : Label(line.label);
  if (op.empty()) {
    *out += Format(label, "", "", line);
    return true;
  }
  if (op == "=") {
    if (IsLocal(line.label)) {
      *error = where + ": a local equate needs a fragment";
      return false;
    }
    *out += Format(label, "=", Operand(line.operand), line);
    return true;
  }
  if (as_ == Asm::k64tass && star_labels_.count(index)) {
    // A global label inside a region of local labels: no new scope.
    Line plain;
    *out += Format(label, "=", "*", plain);
    label.clear();
  }
  if (IsMnemonic(op)) {
    *out += Format(label, Lower(op), Operand(line.operand), line);
    return true;
  }
  const std::string lower = Lower(op);
  const bool text = line.operand.find('"') != std::string::npos;
  struct Rule {
    const char* dasm;
    const char* ca65;
    const char* acme;
    const char* tass;
  };
  static const Rule kRules[] = {
      {"dc.b", ".byte", "!byte", ".byte"},         {"dc.w", ".word", "!word", ".word"},
      {"ds.b", ".res", "!fill", ".fill"},          {"include", ".include", "!source", ".include"},
      {"incbin", ".incbin", "!binary", ".binary"}, {"org", ".org", "*=", "*="},
      {"processor", ".setcpu", "!cpu", ".cpu"}};
  for (const Rule& r : kRules) {
    if (lower != r.dasm) continue;
    const char* to = as_ == Asm::kCa65 ? r.ca65 : as_ == Asm::kAcme ? r.acme : r.tass;
    if (to == nullptr) break;
    std::string directive = to;
    std::string operand = Operand(line.operand);
    if (lower == "dc.b" && text && as_ == Asm::kAcme) directive = "!text";
    if (lower == "dc.b" && text && as_ == Asm::k64tass) directive = ".text";
    if (lower == "processor" && as_ != Asm::kAcme) operand = "\"" + operand + "\"";
    if (lower == "org") {
      if (!label.empty()) {
        *error = where + ": a label on org";
        return false;
      }
      *out += Format("", directive, operand, line);
      return true;
    }
    *out += Format(label, directive, operand, line);
    return true;
  }
  *error = where + ": " + op + " needs a fragment";
  return false;
}

// 64tass: where a region of dasm local labels needs an anchor at its start,
// and which global code labels must not start a scope of cheap locals.
void Translator::Analyse(const std::vector<Line>& lines, const std::vector<int>& covered,
                         const std::vector<Fragment*>& fragments) {
  // Events in order: a global code label (a boundary) or a local's use.
  struct Event {
    size_t line;
    std::string boundary;  // the global label, or empty
    std::string local;     // the local label used or defined, or empty
  };
  std::vector<std::vector<Event>> regions(1);
  std::vector<size_t> starts = {0};
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    std::vector<std::string> locals;
    if (covered[i] >= 0) {
      // A fragment's dasm lines tell which locals it uses.
      const Fragment* f = fragments[static_cast<size_t>(covered[i])];
      for (const std::string& d : f->dasm)
        for (const std::string& r : LocalRefs(" " + d)) locals.push_back(r);
      for (const std::string& r : locals) regions.back().push_back({i, "", r});
      continue;
    }
    if (!l.code) continue;
    if (Lower(l.op) == "subroutine") {
      regions.emplace_back();
      starts.push_back(i);
      continue;
    }
    if (!l.label.empty() && IsLocal(l.label)) regions.back().push_back({i, "", l.label});
    if (!l.label.empty() && !IsLocal(l.label) && l.op != "=" && (l.op.empty() || IsMnemonic(l.op)))
      regions.back().push_back({i, l.label, ""});
    for (const std::string& r : LocalRefs(" " + l.operand)) regions.back().push_back({i, "", r});
  }
  for (size_t k = 0; k < regions.size(); ++k) {
    const std::vector<Event>& ev = regions[k];
    std::map<std::string, std::pair<size_t, size_t>> span;  // first and last event
    for (size_t e = 0; e < ev.size(); ++e) {
      if (ev[e].local.empty()) continue;
      auto it = span.find(ev[e].local);
      if (it == span.end()) {
        span[ev[e].local] = {e, e};
      } else {
        it->second.second = e;
      }
    }
    bool before_first = false;
    bool seen_boundary = false;
    for (size_t e = 0; e < ev.size(); ++e) {
      if (!ev[e].boundary.empty()) {
        seen_boundary = true;
        bool crossed = false;
        for (const auto& [name, s] : span) crossed = crossed || (s.first < e && s.second > e);
        if (crossed) star_labels_.insert(ev[e].line);
      } else if (!seen_boundary) {
        before_first = true;
      }
    }
    if (before_first && k > 0) anchors_.insert(starts[k]);
  }
}

bool Translator::Run(const std::vector<std::string>& source, std::vector<Fragment*>& fragments,
                     const std::string& banner, std::string* out, std::string* error) {
  std::vector<Line> lines;
  for (const std::string& row : source) lines.push_back(Split(row));
  // Where each fragment lies: its code lines, in a row of the source's.
  std::vector<size_t> code;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].code) code.push_back(i);
  std::vector<int> covered(lines.size(), -1);
  std::vector<size_t> end_of(fragments.size());
  std::vector<Values> values(fragments.size());
  for (size_t n = 0; n < fragments.size(); ++n) {
    Fragment* f = fragments[n];
    int found = 0;
    for (size_t c = 0; c + f->dasm.size() <= code.size(); ++c) {
      Values v;
      bool same = true;
      for (size_t j = 0; j < f->dasm.size() && same; ++j)
        same = Matches(f->dasm[j], Normal(lines[code[c + j]]), &v);
      if (!same) continue;
      ++found;
      values[n] = v;
      size_t first = code[c];
      while (f->with_comment && first > 0 && !lines[first - 1].code &&
             !lines[first - 1].comment.empty())
        --first;
      const size_t last = code[c + f->dasm.size() - 1];
      for (size_t i = first; i <= last; ++i) {
        if (covered[i] >= 0) {
          *error = file_ + ":" + std::to_string(i + 1) + ": two fragments cover this line";
          return false;
        }
        covered[i] = static_cast<int>(n);
      }
      end_of[n] = last;
    }
    if (f->file == "*" && found == 0) continue;
    if (found != 1) {
      *error = "fragment at line " + std::to_string(f->line) + " for " + file_ + " matches " +
               std::to_string(found) + " places: write it anew for the routine as it is";
      return false;
    }
    f->used = true;
  }
  if (as_ == Asm::k64tass) Analyse(lines, covered, fragments);
  if (!code.empty()) last_code_ = code.back();

  bool banner_done = banner.empty();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (covered[i] >= 0) {
      const size_t n = static_cast<size_t>(covered[i]);
      if (end_of[n] == i) *out += Fill(fragments[n]->text, values[n]);
      continue;
    }
    if (!Emit(lines[i], i, out, error)) return false;
    if (!banner_done) {  // after the first line, the licence
      *out += banner;
      banner_done = true;
    }
  }
  if (as_ == Asm::kCa65 && in_scope_) {
    Line plain;
    *out += Format("", ".endscope", "", plain);
  }
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "asmforms: %s\n", message.c_str());
  return 1;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

int Program(const std::string& assembler, const std::string& in, const std::string& out_path) {
  for (const AsmName& a : kAssemblers) {
    if (assembler != a.name) continue;
    std::string text;
    if (!ReadFile(in, &text)) return Fail("cannot read " + in);
    Translator t(a.as, std::filesystem::path(in).filename().string());
    std::vector<Fragment*> none;
    std::string out;
    std::string error;
    if (!t.Run(Lines(text), none, "", &out, &error)) return Fail(error);
    if (!WriteFile(out_path, out)) return Fail("cannot write " + out_path);
    return 0;
  }
  return Fail("no assembler " + assembler + " (ca65, acme, 64tass)");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--program") return Program(argv[2], argv[3], argv[4]);
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: asmforms <target folder> <fragments folder> <output folder>\n"
                 "       asmforms --program <ca65|acme|64tass> <dasm source> <output>\n");
    return 2;
  }
  const std::filesystem::path target = argv[1], frags = argv[2], outdir = argv[3];
  int status = 0;
  for (const AsmName& a : kAssemblers) {
    std::vector<Fragment> all;
    std::string error;
    if (!ReadFragments((frags / (std::string(a.name) + ".frag")).string(), &all, &error))
      return Fail(error);
    std::error_code ec;
    std::filesystem::create_directories(outdir / a.name, ec);
    for (const char* routine : kRoutines) {
      std::string text;
      if (!ReadFile((target / routine).string(), &text))
        return Fail("cannot read " + (target / routine).string());
      std::vector<Fragment*> mine;
      for (Fragment& f : all)
        if (f.file == routine || f.file == "*") mine.push_back(&f);
      Translator t(a.as, routine);
      std::string out;
      const std::string banner = std::string("; Made by tools/asmforms from target/") + routine +
                                 " and tools/asmforms/" + a.name +
                                 ".frag: change those, not this file.\n";
      if (!t.Run(Lines(text), mine, banner, &out, &error)) {
        std::fprintf(stderr, "asmforms: %s: %s\n", a.name, error.c_str());
        status = 1;
        continue;
      }
      if (!WriteFile(outdir / a.name / routine, out))
        return Fail("cannot write " + (outdir / a.name / routine).string());
    }
    for (const Fragment& f : all) {
      if (f.used) continue;
      bool known = f.file == "*";
      for (const char* routine : kRoutines) known = known || f.file == routine;
      std::fprintf(stderr, "asmforms: %s.frag:%d: %s\n", a.name, f.line,
                   known ? "a fragment of no line of the routine" : "a fragment of no routine");
      status = 1;
    }
  }
  return status;
}
