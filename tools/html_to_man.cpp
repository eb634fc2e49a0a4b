// Turns the HTML manual into a man page at build time, so both come from one text.
//   html_to_man <manual.html> <page.1> <name> <source line>
// Understands the subset the manual is written in: h2/h3 headings, p, pre, ul/ol/li,
// dl/dt/dd, table/tr/th/td, br, inline b/strong/code/kbd/var/i/em, the entities &lt; &gt;
// &amp; &quot; &nbsp; and numeric ones. The NAME line comes from <meta name="description">.
// The h1 title and elements with class "noman" are left out.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Finds a double-quoted value; name must be in lower case. The search runs on a lower-case copy,
// but the value is cut from the original at the same offsets, so it keeps its case. A missing
// attribute and an empty one both give "".
std::string Attribute(const std::string& tag, const std::string& name) {
  const std::string lower = Lower(tag);
  const std::size_t at = lower.find(name + "=\"");
  if (at == std::string::npos) return "";
  const std::size_t start = at + name.size() + 2, end = tag.find('"', start);
  return end == std::string::npos ? "" : tag.substr(start, end - start);
}

// Writes one to three bytes, for code points up to 0xFFFF. 0x2013, for example, becomes E2 80 93.
void AppendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string DecodeEntities(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t semi = text[i] == '&' ? text.find(';', i) : std::string::npos;
    // An ampersand with no semicolon within 8 characters is plain text and is copied as it is.
    if (semi == std::string::npos || semi - i > 8) {
      out += text[i];
      continue;
    }
    // Numbers are read in base ten, so &#8211; gives code point 8211, and unknown names are put
    // back unchanged. Decoded output is not scanned again: &amp;lt; becomes the text &lt; and not
    // a bracket.
    const std::string name = text.substr(i + 1, semi - i - 1);
    if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "amp") out += '&';
    else if (name == "quot") out += '"';
    else if (name == "nbsp") out += "\xC2\xA0";
    else if (!name.empty() && name[0] == '#') AppendUtf8(out, std::stoul(name.substr(1)));
    else out += "&" + name + ";";
    i = semi;
  }
  return out;
}

// Roff escapes for text: backslashes and the minus signs of options.
std::string Escape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Must run once only, and before font changes such as \fB are added, or their backslashes
    // would be escaped as well. A no-break space is two bytes in UTF-8, so its branch steps over
    // the second one.
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else if (text.compare(i, 2, "\xC2\xA0") == 0) out += "\\ ", ++i;
    else out += c;
  }
  return out;
}

// Builds the roff body from a stream of Open, Text and Close calls in document order. Running text
// gathers in line_ until a request ends it; headings, terms and table cells gather in capture_
// instead, because their text is needed as a whole when the element closes. Finished lines go to
// out_, which Finish returns.
class ManWriter {
 public:
  std::string Finish() {
    FlushLine();
    return out_.str();
  }

  void Text(std::string text) {
    if (skip_ > 0) return;
    text = DecodeEntities(text);
    if (pre_) {
      Raw(Escape(text));
      return;
    }
    std::string collapsed;
    for (char c : text) {
      // Runs of white space shrink to one blank, also across calls: a blank at the start is
      // dropped if the pending text is empty or already ends in one. So "a " followed by " b" from
      // another element gives "a b".
      const bool space = std::isspace(static_cast<unsigned char>(c));
      if (space && (collapsed.empty() ? PendingEndsInSpace() : collapsed.back() == ' ')) continue;
      collapsed += space ? ' ' : c;
    }
    Inline(Escape(collapsed));
  }

  // Handles a start tag. Inside a left-out element skip_ counts the open elements, so everything
  // nested in it is dropped until the matching end tag. Void elements have no end tag and must not
  // be counted; all others in such a part need one. For pre, the text before it is flushed before
  // pre_ is set, so it is still treated as running text.
  void Open(const std::string& name, const std::string& tag) {
    if (skip_ > 0 || Attribute(tag, "class").find("noman") != std::string::npos) {
      if (!IsVoid(name)) ++skip_;
      return;
    }
    if (name == "h1") ++skip_;  // the page has its own title
    else if (name == "h2" || name == "h3" || name == "dt") Capture();
    else if (name == "p") Block(".PP");
    else if (name == "pre") Block(".PP\n.nf"), pre_ = true, atLineStart_ = true;
    else if (name == "ul" || name == "ol") Nest(name == "ol");
    else if (name == "li") ListItem();
    else if (name == "dd") Inline(" ");
    else if (name == "table") table_ = {}, inTable_ = true;
    else if (name == "tr" && inTable_) table_.push_back({});
    else if ((name == "td" || name == "th") && inTable_) Capture();
    else if (name == "br") Block(".br");
    else if (name == "b" || name == "strong" || name == "code" || name == "kbd") Inline("\\fB");
    else if (name == "i" || name == "em" || name == "var") Inline("\\fI");
  }

  // Handles an end tag. At the end of pre the block is flushed while pre_ is still set, which
  // keeps its blanks and line breaks; clearing the flag first would trim it like running text.
  void Close(const std::string& name) {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    if (name == "h2") Block(".SH " + Upper(Release()));
    else if (name == "h3") Block(".SS " + Release());
    else if (name == "dt") Block(".TP\n" + Release());
    else if (name == "pre") Block(".fi"), pre_ = false;
    else if (name == "ul" || name == "ol") Unnest();
    else if ((name == "td" || name == "th") && inTable_ && !table_.empty()) table_.back().push_back(Release());
    else if (name == "table") EmitTable();
    else if (name == "b" || name == "strong" || name == "code" || name == "kbd" || name == "i" || name == "em" ||
             name == "var")
      Inline("\\fP");
  }

 private:
  static bool IsVoid(const std::string& name) { return name == "br" || name == "meta" || name == "img" || name == "hr"; }

  bool PendingEndsInSpace() const {
    // Looks at the buffer that Inline would append to. An empty one counts as ending in a space,
    // so blanks at the start of a block are dropped.
    const std::string& target = capturing_ ? capture_ : line_;
    return target.empty() || target.back() == ' ' || target.back() == '\n';
  }

  // There is one capture buffer, so captures don't nest: a second call before Release discards the
  // text of the first.
  void Capture() {
    capturing_ = true;
    capture_.clear();
  }
  std::string Release() {
    capturing_ = false;
    std::string text = capture_;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  void Inline(const std::string& text) {
    if (capturing_) capture_ += text;
    else line_ += text;
  }
  void Raw(const std::string& text) {
    // A dot or apostrophe at the start of a line would be read as a request, so \& goes before it.
    // atLineStart_ outlives the call because inline tags split the block into several pieces of
    // text.
    for (char c : text) {
      if (atLineStart_ && (c == '.' || c == '\'')) line_ += "\\&";
      line_ += c;
      atLineStart_ = c == '\n';
    }
  }

  // Ends the running text and starts a request line.
  void Block(const std::string& request) {
    // Pending text goes out first, so it stays ahead of the request in the page.
    FlushLine();
    if (!request.empty()) out_ << request << '\n';
  }
  void FlushLine() {
    std::string text = line_;
    line_.clear();
    if (pre_) {
      // Preformatted lines keep their blanks; only the breaks around the block go.
      while (!text.empty() && text.front() == '\n') text.erase(0, 1);
      while (!text.empty() && text.back() == '\n') text.pop_back();
      if (!text.empty()) out_ << text << '\n';
      return;
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    text = text.substr(start);
    if (text.empty()) return;
    // Running text holds no line breaks, so only its first character can be mistaken for a
    // request.
    if (text[0] == '.' || text[0] == '\'') text = "\\&" + text;
    out_ << text << '\n';
  }

  void Nest(bool ordered) {
    // Only an inner list is indented with .RS. Unnest mirrors this: leaving an inner list ends the
    // indent with .RE, while leaving the outermost one returns to the normal margin with .PP.
    if (!lists_.empty()) Block(".RS");
    lists_.push_back(ordered ? 1 : 0);
  }
  void Unnest() {
    if (lists_.empty()) return;
    lists_.pop_back();
    Block(lists_.empty() ? ".PP" : ".RE");
  }
  void ListItem() {
    if (lists_.empty()) return Block(".IP \\(bu 2");
    int& n = lists_.back();
    // An ordered list starts at 1 and counts up in place, giving ".IP 1. 4", then ".IP 2. 4". Each
    // nesting level has its own counter, so an outer list goes on where it stopped.
    Block(n == 0 ? ".IP \\(bu 2" : ".IP " + std::to_string(n++) + ". 4");
  }

  void EmitTable() {
    inTable_ = false;
    std::size_t columns = 0;
    // The widest row sets the number of columns; shorter rows are filled up below. A table without
    // cells leaves no trace.
    for (const auto& row : table_) columns = std::max(columns, row.size());
    if (columns == 0) return;
    Block(".PP\n.TS\nallbox tab(@);");
    std::string header, body;
    // The last column takes the width that is left, the others fit their content.
    for (std::size_t c = 0; c < columns; ++c) {
      // tbl applies the first format line to the first row and the last one to all rows after it,
      // so the first row is set in bold. Three columns give "lb lb lb" and "l l lx".
      header += c ? " lb" : "lb";
      body += c ? (c + 1 == columns ? " lx" : " l") : (columns == 1 ? "lx" : "l");
    }
    out_ << header << '\n' << body << ".\n";
    for (const auto& row : table_) {
      for (std::size_t c = 0; c < columns; ++c) {
        // Each cell is a T{ ... T} text block, which lets long text wrap within its column. A
        // missing or empty cell gets \&, which prints nothing.
        const std::string cell = c < row.size() ? row[c] : "";
        out_ << (c ? "@" : "") << "T{\n" << (cell.empty() ? "\\&" : cell) << "\nT}";
      }
      out_ << '\n';
    }
    // tbl swallows the space of a following paragraph request.
    out_ << ".TE\n.sp\n";
  }

  std::ostringstream out_;
  std::string line_, capture_;
  bool capturing_ = false, pre_ = false, atLineStart_ = true, inTable_ = false;
  int skip_ = 0;
  std::vector<int> lists_;  // 0 for a bullet list, else the next number
  std::vector<std::vector<std::string>> table_;
};

// Scans the HTML once, handing text and tags inside body to the writer in order. Comments are
// skipped whole, and an unfinished comment or tag ends the scan.
std::string Convert(const std::string& html, const std::string& name, const std::string& source) {
  ManWriter writer;
  std::string description;
  bool inBody = false;
  for (std::size_t i = 0; i < html.size();) {
    if (html.compare(i, 4, "<!--") == 0) {
      const std::size_t end = html.find("-->", i);
      i = end == std::string::npos ? html.size() : end + 3;
      continue;
    }
    if (html[i] != '<') {
      const std::size_t end = html.find('<', i);
      // With no further '<', end is npos and the length is so large that substr takes all the
      // rest.
      if (inBody) writer.Text(html.substr(i, end - i));
      i = end == std::string::npos ? html.size() : end;
      continue;
    }
    const std::size_t end = html.find('>', i);
    if (end == std::string::npos) break;
    const std::string tag = html.substr(i + 1, end - i - 1);
    i = end + 1;
    const bool closing = !tag.empty() && tag[0] == '/';
    std::string tagName;
    for (std::size_t k = closing ? 1 : 0; k < tag.size() && std::isalnum(static_cast<unsigned char>(tag[k])); ++k)
      tagName += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[k])));
    // Checked before the inBody test, since this element stands in the head.
    if (tagName == "meta" && Attribute(tag, "name") == "description") description = Attribute(tag, "content");
    if (tagName == "body") inBody = !closing;
    // Style content is not markup, so the scan jumps past its end tag, which is 8 characters long
    // and must be in lower case.
    if (tagName == "style" && !closing) {
      const std::size_t close = html.find("</style>", i);
      i = close == std::string::npos ? html.size() : close + 8;
      continue;
    }
    if (!inBody || tagName == "body") continue;
    if (closing) writer.Close(tagName);
    else writer.Open(tagName, tag);
  }
  // The first line, '\" t, tells man to run the page through tbl, which the tables need.
  std::string page = "'\\\" t\n.TH " + Upper(name) + " 1 \"\" \"" + source + "\" \"User Commands\"\n";
  // The form "name \- description" is what whatis and apropos read.
  page += ".SH NAME\n" + name + " \\- " + Escape(DecodeEntities(description)) + "\n";
  return page + writer.Finish();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: html_to_man <manual.html> <page.1> <name> <source line>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "html_to_man: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream html;
  html << in.rdbuf();
  std::ofstream out(argv[2], std::ios::binary);
  out << Convert(html.str(), argv[3], argv[4]);
  // A file that could not be opened is noticed here too, as writing to it sets the stream's error
  // state.
  if (!out) {
    std::fprintf(stderr, "html_to_man: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
