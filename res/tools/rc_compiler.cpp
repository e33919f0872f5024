// The resource compiler: reads a resource script in the subset of the
// Windows .rc language that the program uses and writes a C++ source that
// holds every resource in its Windows binary layout, as a table the
// platform layer's FindResourceW reads (platform/win/resource_table.h).
//
//   rc_compiler SCRIPT OUTPUT.cpp DEPFILE SYMBOL [-I DIR]...
//
// Understood:
//   #define NAME value          (also in files named by #include "...")
//   #pragma ...                 (ignored; scripts are UTF-8)
//   LANGUAGE primary, sub       (the language of what follows; default 0x0409)
//   STRINGTABLE BEGIN id, "text" ... END
//   id ACCELERATORS BEGIN event, command [, VIRTKEY|ASCII|CONTROL|SHIFT|ALT|NOINVERT]... END
//   id RCDATA|BITMAP|ICON|CURSOR|<number> "file"
//   id DIALOGEX x, y, cx, cy  STYLE ... EXSTYLE ... CAPTION "..." FONT size, "face"[, weight, italic, charset]
//      BEGIN LTEXT|CTEXT|RTEXT|PUSHBUTTON|DEFPUSHBUTTON "text", id, x, y, cx, cy[, style[, exstyle]]
//            CONTROL "text", id, "class", style, x, y, cx, cy[, exstyle] ... END
//      (styles are numbers or the window, dialog, static and button style names, joined by |)
// Files are found beside the script, then in the -I folders. ICON and
// CURSOR keep the file's bytes as they are (ICO, CUR or PNG) under the group
// types, for the icon loader to decode.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kRtBitmap = 2;
constexpr std::uint16_t kRtString = 6;
constexpr std::uint16_t kRtAccelerator = 9;
constexpr std::uint16_t kRtRcdata = 10;
constexpr std::uint16_t kRtGroupCursor = 12;
constexpr std::uint16_t kRtDialog = 5;
constexpr std::uint16_t kRtGroupIcon = 14;

struct CompileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Token {
    enum Kind { Word, Number, String, Punct, End } kind = End;
    std::string text;
    long long number = 0;
    int line = 0;
};

class Lexer {
public:
    Lexer(std::string source, std::string name) : source_(std::move(source)), name_(std::move(name)) {}

    [[noreturn]] void Fail(int line, const std::string& message) const {
        throw CompileError(name_ + ":" + std::to_string(line) + ": " + message);
    }
    // Lines that start with '#' are handed to the caller whole.
    std::vector<std::string> TakeDirectives() { return std::move(directives_); }

    Token Next() {
        SkipSpaceAndComments();
        Token token;
        token.line = line_;
        if (pos_ >= source_.size()) return token;
        const char c = source_[pos_];
        if (c == '"') return ReadString(token);
        if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && pos_ + 1 < source_.size() &&
                                                            std::isdigit(static_cast<unsigned char>(source_[pos_ + 1]))))
            return ReadNumber(token);
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') return ReadWord(token);
        token.kind = Token::Punct;
        token.text = std::string(1, c);
        ++pos_;
        return token;
    }

private:
    void SkipSpaceAndComments() {
        while (pos_ < source_.size()) {
            const char c = source_[pos_];
            if (c == '\n') {
                ++line_, ++pos_, atLineStart_ = true;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else if (source_.compare(pos_, 2, "//") == 0) {
                pos_ = std::min(source_.find('\n', pos_), source_.size());
            } else if (source_.compare(pos_, 2, "/*") == 0) {
                const auto end = source_.find("*/", pos_ + 2);
                if (end == std::string::npos) Fail(line_, "unterminated comment");
                for (auto i = pos_; i < end; ++i) line_ += source_[i] == '\n';
                pos_ = end + 2;
            } else if (c == '#' && atLineStart_) {
                const auto end = std::min(source_.find('\n', pos_), source_.size());
                directives_.push_back(std::to_string(line_) + " " + source_.substr(pos_, end - pos_));
                pos_ = end;
            } else {
                atLineStart_ = false;
                return;
            }
        }
    }

    Token ReadString(Token& token) {
        token.kind = Token::String;
        ++pos_;
        while (true) {
            if (pos_ >= source_.size() || source_[pos_] == '\n') Fail(token.line, "unterminated string");
            const char c = source_[pos_++];
            if (c == '"') {
                if (pos_ < source_.size() && source_[pos_] == '"') {  // "" stands for one quote
                    token.text += '"', ++pos_;
                    continue;
                }
                return token;
            }
            if (c != '\\') {
                token.text += c;
                continue;
            }
            if (pos_ >= source_.size()) Fail(token.line, "unterminated string");
            const char e = source_[pos_++];
            token.text += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == '0' ? '\0' : e;
        }
    }

    Token ReadNumber(Token& token) {
        token.kind = Token::Number;
        std::size_t used = 0;
        try {
            token.number = std::stoll(source_.substr(pos_, 24), &used, 0);
        } catch (const std::exception&) {
            Fail(token.line, "bad number");
        }
        pos_ += used;
        while (pos_ < source_.size() && (source_[pos_] == 'L' || source_[pos_] == 'l')) ++pos_;
        return token;
    }

    Token ReadWord(Token& token) {
        token.kind = Token::Word;
        while (pos_ < source_.size() &&
               (std::isalnum(static_cast<unsigned char>(source_[pos_])) || source_[pos_] == '_'))
            token.text += source_[pos_++];
        return token;
    }

    std::string source_;
    std::string name_;
    std::size_t pos_ = 0;
    int line_ = 1;
    bool atLineStart_ = true;
    std::vector<std::string> directives_;
};

struct Resource {
    std::uint16_t type;
    std::uint16_t name;
    std::uint16_t language;
    Bytes data;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CompileError("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AppendUtf16(Bytes& out, char32_t c) {
    auto unit = [&](std::uint32_t u) {
        out.push_back(static_cast<std::uint8_t>(u));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    };
    if (c >= 0x10000) {
        unit(0xD800 + ((c - 0x10000) >> 10));
        unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        unit(c);
    }
}

// UTF-8 text (the script's encoding) to UTF-16LE units.
Bytes Utf8ToUtf16(const std::string& text, std::size_t& units) {
    Bytes out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) throw CompileError("string is not UTF-8: " + text);
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        AppendUtf16(out, c);
        i += length;
    }
    units = out.size() / 2;
    return out;
}

const std::map<std::string, long long>& VirtualKeys() {
    static const std::map<std::string, long long> keys = {
        {"VK_BACK", 0x08}, {"VK_TAB", 0x09}, {"VK_RETURN", 0x0D}, {"VK_ESCAPE", 0x1B}, {"VK_SPACE", 0x20},
        {"VK_PRIOR", 0x21}, {"VK_NEXT", 0x22}, {"VK_END", 0x23}, {"VK_HOME", 0x24}, {"VK_LEFT", 0x25},
        {"VK_UP", 0x26}, {"VK_RIGHT", 0x27}, {"VK_DOWN", 0x28}, {"VK_INSERT", 0x2D}, {"VK_DELETE", 0x2E},
        {"VK_NUMPAD0", 0x60}, {"VK_ADD", 0x6B}, {"VK_SUBTRACT", 0x6D}, {"VK_F1", 0x70}, {"VK_F2", 0x71},
        {"VK_F3", 0x72}, {"VK_F4", 0x73}, {"VK_F5", 0x74}, {"VK_F6", 0x75}, {"VK_F7", 0x76}, {"VK_F8", 0x77},
        {"VK_F9", 0x78}, {"VK_F10", 0x79}, {"VK_F11", 0x7A}, {"VK_F12", 0x7B}, {"VK_OEM_PLUS", 0xBB},
        {"VK_OEM_MINUS", 0xBD}};
    return keys;
}

const std::map<std::string, long long>& StyleNames() {
    static const std::map<std::string, long long> styles = {
        {"WS_POPUP", 0x80000000LL}, {"WS_CHILD", 0x40000000}, {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000},
        {"WS_CAPTION", 0x00C00000}, {"WS_BORDER", 0x00800000}, {"WS_SYSMENU", 0x00080000}, {"WS_GROUP", 0x00020000},
        {"WS_TABSTOP", 0x00010000}, {"DS_SETFONT", 0x40}, {"DS_MODALFRAME", 0x80}, {"DS_FIXEDSYS", 0x08},
        {"DS_CENTER", 0x0800}, {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_BITMAP", 0xE},
        {"SS_NOTIFY", 0x100}, {"SS_OWNERDRAW", 0xD}, {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1},
        {"BS_AUTOCHECKBOX", 0x3}, {"BS_OWNERDRAW", 0xB}, {"WS_EX_TOPMOST", 0x8}, {"WS_EX_TOOLWINDOW", 0x80}};
    return styles;
}

void AppendWord(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void AppendDword(Bytes& out, std::uint32_t value) {
    AppendWord(out, value & 0xFFFF);
    AppendWord(out, value >> 16);
}

void AlignDword(Bytes& out) {
    while (out.size() % 4 != 0) out.push_back(0);
}

void AppendText(Bytes& out, const std::string& text) {
    std::size_t units = 0;
    const Bytes utf16 = Utf8ToUtf16(text, units);
    out.insert(out.end(), utf16.begin(), utf16.end());
    AppendWord(out, 0);
}

// One control of a dialog as the extended template stores it.
struct DialogItem {
    std::string text;
    long long id = 0;
    std::string className;        // a name, unless the class is predefined
    std::uint16_t classAtom = 0;  // 0x80 button, 0x82 static
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    long long x = 0, y = 0, cx = 0, cy = 0;
};

class Compiler {
public:
    Compiler(fs::path script, std::vector<fs::path> includeDirs)
        : script_(std::move(script)), includeDirs_(std::move(includeDirs)) {}

    std::vector<Resource> Run() {
        Lexer lexer(ReadFile(script_), script_.string());
        lexer_ = &lexer;
        dependencies_.insert(fs::absolute(script_));
        for (Token t = Advance(); t.kind != Token::End; t = Advance()) Statement(t);
        HandleDirectives();
        return Finish();
    }
    const std::set<fs::path>& Dependencies() const { return dependencies_; }

private:
    Token Read() {
        Token t = lexer_->Next();
        HandleDirectives();  // a #define must be known before the next statement uses it
        return t;
    }
    Token Advance() {
        if (!lookahead_) return Read();
        Token t = *lookahead_;
        lookahead_.reset();
        return t;
    }
    const Token& Peek() {
        if (!lookahead_) lookahead_ = Read();
        return *lookahead_;
    }
    static bool IsComma(const Token& t) { return t.kind == Token::Punct && t.text == ","; }
    [[noreturn]] void Fail(const Token& at, const std::string& message) { lexer_->Fail(at.line, message); }

    void HandleDirectives() {
        for (const std::string& directive : lexer_->TakeDirectives()) Directive(directive);
    }

    void Directive(const std::string& entry) {
        std::istringstream in(entry);
        int line;
        std::string keyword;
        in >> line >> keyword;
        if (keyword == "#define") {
            std::string name, value;
            in >> name >> value;
            if (!value.empty()) defines_[name] = std::stoll(value, nullptr, 0);
        } else if (keyword == "#include") {
            std::string file;
            in >> file;
            if (file.size() > 2 && file.front() == '"') ReadDefines(Locate(file.substr(1, file.size() - 2), line));
        } else if (keyword != "#pragma") {
            lexer_->Fail(line, "unsupported directive " + keyword);
        }
    }

    void ReadDefines(const fs::path& header) {
        std::istringstream in(ReadFile(header));
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string keyword, name, value;
            words >> keyword >> name >> value;
            if (keyword == "#define" && !value.empty() &&
                (std::isdigit(static_cast<unsigned char>(value[0])) || value[0] == '-'))
                defines_[name] = std::stoll(value, nullptr, 0);
        }
    }

    fs::path Locate(const std::string& file, int line) {
        std::vector<fs::path> candidates = {script_.parent_path() / file};
        for (const auto& dir : includeDirs_) candidates.push_back(dir / file);
        for (const auto& candidate : candidates) {
            if (fs::is_regular_file(candidate)) {
                dependencies_.insert(fs::absolute(candidate));
                return candidate;
            }
        }
        lexer_->Fail(line, "file not found: " + file);
    }

    long long Value(const Token& t) {
        if (t.kind == Token::Number) return t.number;
        if (t.kind == Token::Word) {
            if (auto d = defines_.find(t.text); d != defines_.end()) return d->second;
            if (auto k = VirtualKeys().find(t.text); k != VirtualKeys().end()) return k->second;
        }
        Fail(t, "expected a number, found '" + t.text + "'");
    }

    std::uint16_t Id(const Token& t) {
        const long long v = Value(t);
        if (v < 1 || v > 0xFFFF) Fail(t, "resource id out of range");
        return static_cast<std::uint16_t>(v);
    }

    void Expect(const std::string& punct) {
        const Token t = Advance();
        if (t.kind != Token::Punct || t.text != punct) Fail(t, "expected '" + punct + "'");
    }

    // Options such as DISCARDABLE may stand before BEGIN.
    void SkipToBegin() {
        for (Token t = Advance();; t = Advance()) {
            if ((t.kind == Token::Word && t.text == "BEGIN") || (t.kind == Token::Punct && t.text == "{")) return;
            if (t.kind == Token::End) Fail(t, "expected BEGIN");
        }
    }
    static bool IsEnd(const Token& t) {
        return (t.kind == Token::Word && t.text == "END") || (t.kind == Token::Punct && t.text == "}");
    }

    void Statement(const Token& t) {
        if (t.kind == Token::Word && t.text == "LANGUAGE") return Language();
        if (t.kind == Token::Word && t.text == "STRINGTABLE") return StringTable();
        const std::uint16_t name = Id(t);
        const Token type = Advance();
        if (type.kind == Token::Word && type.text == "ACCELERATORS") return Accelerators(name);
        if (type.kind == Token::Word && type.text == "DIALOGEX") return Dialog(name);
        std::uint16_t typeId;
        if (type.kind == Token::Word && type.text == "RCDATA") {
            typeId = kRtRcdata;
        } else if (type.kind == Token::Word && type.text == "BITMAP") {
            typeId = kRtBitmap;
        } else if (type.kind == Token::Word && type.text == "ICON") {
            typeId = kRtGroupIcon;
        } else if (type.kind == Token::Word && type.text == "CURSOR") {
            typeId = kRtGroupCursor;
        } else {
            typeId = Id(type);
        }
        const Token file = Advance();
        if (file.kind != Token::String) Fail(file, "expected a file name");
        const std::string content = ReadFile(Locate(file.text, file.line));
        Bytes data(content.begin(), content.end());
        if (typeId == kRtBitmap && data.size() >= 14 && data[0] == 'B' && data[1] == 'M')
            data.erase(data.begin(), data.begin() + 14);  // bitmap resources omit the file header
        Add({typeId, name, language_, std::move(data)}, file);
    }

    void Add(Resource resource, const Token& at) {
        for (const auto& r : resources_) {
            if (r.type == resource.type && r.name == resource.name && r.language == resource.language)
                Fail(at, "resource defined twice");
        }
        resources_.push_back(std::move(resource));
    }

    void Language() {
        const long long primary = Value(Advance());
        Expect(",");
        const long long sub = Value(Advance());
        language_ = static_cast<std::uint16_t>((sub << 10) | primary);
    }

    void StringTable() {
        SkipToBegin();
        for (Token t = Advance(); !IsEnd(t); t = Advance()) {
            const std::uint16_t id = static_cast<std::uint16_t>(Value(t));
            Token text = Advance();
            if (IsComma(text)) text = Advance();
            if (text.kind != Token::String) Fail(text, "expected a string");
            auto& slot = strings_[{language_, id}];
            if (!slot.empty()) Fail(text, "string defined twice");
            slot = text.text.empty() ? std::string(1, '\0') : text.text;
        }
    }

    void Accelerators(std::uint16_t name) {
        SkipToBegin();
        Bytes table;
        for (Token t = Advance(); !IsEnd(t); t = Advance()) {
            std::uint16_t flags = 0;
            long long key;
            bool caret = false;
            if (t.kind == Token::String) {
                if (t.text.size() == 2 && t.text[0] == '^') {
                    caret = true;
                    key = std::toupper(static_cast<unsigned char>(t.text[1])) - '@';
                } else if (t.text.size() == 1) {
                    key = static_cast<unsigned char>(t.text[0]);
                } else {
                    Fail(t, "an accelerator key is one character");
                }
            } else {
                key = Value(t);
            }
            Expect(",");
            const long long command = Value(Advance());
            while (IsComma(Peek())) {
                Advance();
                flags |= AcceleratorFlag(Advance());
            }
            if (caret) flags &= ~1;
            // Letters given with VIRTKEY name the key, which is the upper-case letter.
            if ((flags & 1) && t.kind == Token::String) key = std::toupper(static_cast<int>(key));
            for (std::uint16_t v : {flags, static_cast<std::uint16_t>(key), static_cast<std::uint16_t>(command),
                                    std::uint16_t{0}}) {
                table.push_back(static_cast<std::uint8_t>(v));
                table.push_back(static_cast<std::uint8_t>(v >> 8));
            }
        }
        if (table.empty()) throw CompileError("empty accelerator table");
        table[table.size() - 8] |= 0x80;  // the last entry is marked
        Token at;
        Add({kRtAccelerator, name, language_, std::move(table)}, at);
    }

    // A style: numbers and style names joined by |.
    std::uint32_t Style() {
        std::uint32_t style = 0;
        for (;;) {
            const Token t = Advance();
            if (t.kind == Token::Word && StyleNames().count(t.text)) {
                style |= static_cast<std::uint32_t>(StyleNames().at(t.text));
            } else {
                style |= static_cast<std::uint32_t>(Value(t));
            }
            if (Peek().kind != Token::Punct || Peek().text != "|") return style;
            Advance();
        }
    }

    std::string Text() {
        const Token t = Advance();
        if (t.kind != Token::String) Fail(t, "expected a string");
        return t.text;
    }

    void Comma() { Expect(","); }

    void Rectangle(DialogItem& item) {
        item.x = Value(Advance());
        Comma();
        item.y = Value(Advance());
        Comma();
        item.cx = Value(Advance());
        Comma();
        item.cy = Value(Advance());
    }

    // LTEXT "text", id, x, y, cx, cy[, style[, exstyle]] and the like:
    // the statement gives the class and the base style.
    DialogItem ShortControl(std::uint16_t atom, std::uint32_t baseStyle) {
        DialogItem item;
        item.classAtom = atom;
        item.text = Text();
        Comma();
        item.id = Value(Advance());
        Comma();
        Rectangle(item);
        item.style = baseStyle;
        if (IsComma(Peek())) {
            Advance();
            item.style |= Style();
        }
        if (IsComma(Peek())) {
            Advance();
            item.exStyle = Style();
        }
        return item;
    }

    // CONTROL "text", id, "class", style, x, y, cx, cy[, exstyle]
    DialogItem Control() {
        DialogItem item;
        item.text = Text();
        Comma();
        item.id = Value(Advance());
        Comma();
        const std::string className = Text();
        std::string upper = className;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "BUTTON") {
            item.classAtom = 0x80;
        } else if (upper == "STATIC") {
            item.classAtom = 0x82;
        } else {
            item.className = className;
        }
        Comma();
        item.style = Style() | 0x40000000 | 0x10000000;  // WS_CHILD | WS_VISIBLE
        Comma();
        Rectangle(item);
        if (IsComma(Peek())) {
            Advance();
            item.exStyle = Style();
        }
        return item;
    }

    DialogItem DialogControl(const Token& t) {
        constexpr std::uint32_t kChild = 0x40000000 | 0x10000000;  // WS_CHILD | WS_VISIBLE
        constexpr std::uint32_t kGroup = 0x00020000;
        constexpr std::uint32_t kTabStop = 0x00010000;
        if (t.kind == Token::Word && t.text == "LTEXT") return ShortControl(0x82, kChild | kGroup | 0x0);
        if (t.kind == Token::Word && t.text == "CTEXT") return ShortControl(0x82, kChild | kGroup | 0x1);
        if (t.kind == Token::Word && t.text == "RTEXT") return ShortControl(0x82, kChild | kGroup | 0x2);
        if (t.kind == Token::Word && t.text == "PUSHBUTTON") return ShortControl(0x80, kChild | kTabStop | 0x0);
        if (t.kind == Token::Word && t.text == "DEFPUSHBUTTON") return ShortControl(0x80, kChild | kTabStop | 0x1);
        if (t.kind == Token::Word && t.text == "CONTROL") return Control();
        Fail(t, "unknown dialog control '" + t.text + "'");
    }

    void Dialog(std::uint16_t name) {
        DialogItem frame;
        Rectangle(frame);
        std::uint32_t style = 0, exStyle = 0;
        std::string caption, face;
        long long pointSize = 8, weight = 0, italic = 0, charset = 1;
        for (Token t = Advance();; t = Advance()) {
            if (t.kind == Token::Word && t.text == "STYLE") {
                style = Style();
            } else if (t.kind == Token::Word && t.text == "EXSTYLE") {
                exStyle = Style();
            } else if (t.kind == Token::Word && t.text == "CAPTION") {
                caption = Text();
            } else if (t.kind == Token::Word && t.text == "FONT") {
                pointSize = Value(Advance());
                Comma();
                face = Text();
                for (long long* field : {&weight, &italic, &charset}) {
                    if (!IsComma(Peek())) break;
                    Advance();
                    *field = Value(Advance());
                }
                style |= 0x40;  // DS_SETFONT
            } else if ((t.kind == Token::Word && t.text == "BEGIN") || (t.kind == Token::Punct && t.text == "{")) {
                break;
            } else {
                Fail(t, "unexpected '" + t.text + "' in a dialog");
            }
        }
        std::vector<DialogItem> items;
        for (Token t = Advance(); !IsEnd(t); t = Advance()) items.push_back(DialogControl(t));
        Bytes data;
        AppendWord(data, 1);       // extended template
        AppendWord(data, 0xFFFF);
        AppendDword(data, 0);      // help id
        AppendDword(data, exStyle);
        AppendDword(data, style);
        AppendWord(data, static_cast<std::uint32_t>(items.size()));
        for (long long v : {frame.x, frame.y, frame.cx, frame.cy}) AppendWord(data, static_cast<std::uint16_t>(v));
        AppendWord(data, 0);  // no menu
        AppendWord(data, 0);  // the dialog class
        AppendText(data, caption);
        if (style & 0x40) {
            AppendWord(data, static_cast<std::uint32_t>(pointSize));
            AppendWord(data, static_cast<std::uint32_t>(weight));
            data.push_back(static_cast<std::uint8_t>(italic));
            data.push_back(static_cast<std::uint8_t>(charset));
            AppendText(data, face);
        }
        for (const DialogItem& item : items) {
            AlignDword(data);
            AppendDword(data, 0);  // help id
            AppendDword(data, item.exStyle);
            AppendDword(data, item.style);
            for (long long v : {item.x, item.y, item.cx, item.cy}) AppendWord(data, static_cast<std::uint16_t>(v));
            AppendDword(data, static_cast<std::uint32_t>(item.id));
            if (item.classAtom) {
                AppendWord(data, 0xFFFF);
                AppendWord(data, item.classAtom);
            } else {
                AppendText(data, item.className);
            }
            AppendText(data, item.text);
            AppendWord(data, 0);  // no creation data
        }
        Token at;
        Add({kRtDialog, name, language_, std::move(data)}, at);
    }

    std::uint16_t AcceleratorFlag(const Token& option) {
        if (option.kind != Token::Word) Fail(option, "expected an accelerator option");
        if (option.text == "VIRTKEY") return 0x01;
        if (option.text == "NOINVERT") return 0x02;
        if (option.text == "SHIFT") return 0x04;
        if (option.text == "CONTROL") return 0x08;
        if (option.text == "ALT") return 0x10;
        if (option.text == "ASCII") return 0;
        Fail(option, "unknown accelerator option " + option.text);
    }

    // String tables are stored in blocks of 16: block (id >> 4) + 1 holds
    // ids with those high bits, each a 16-bit length and its UTF-16 units.
    std::vector<Resource> Finish() {
        std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<std::string>> blocks;
        for (const auto& [key, text] : strings_) {
            auto& block = blocks[{key.first, static_cast<std::uint16_t>((key.second >> 4) + 1)}];
            block.resize(16);
            block[key.second & 15] = text;
        }
        for (const auto& [key, texts] : blocks) {
            Bytes data;
            for (const std::string& text : texts) {
                std::size_t units = 0;
                Bytes utf16 = text == std::string(1, '\0') ? Bytes{} : Utf8ToUtf16(text, units);
                data.push_back(static_cast<std::uint8_t>(units));
                data.push_back(static_cast<std::uint8_t>(units >> 8));
                data.insert(data.end(), utf16.begin(), utf16.end());
            }
            resources_.push_back({kRtString, key.second, key.first, std::move(data)});
        }
        return std::move(resources_);
    }

    fs::path script_;
    std::vector<fs::path> includeDirs_;
    Lexer* lexer_ = nullptr;
    std::map<std::string, long long> defines_;
    std::uint16_t language_ = 0x0409;
    std::vector<Resource> resources_;
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::string> strings_;
    std::set<fs::path> dependencies_;
    std::optional<Token> lookahead_;
};

std::string Generate(const std::vector<Resource>& resources, const std::string& symbol) {
    std::ostringstream out;
    out << "// Generated by res/tools/rc_compiler; do not edit.\n"
        << "#include \"platform/win/resource_table.h\"\n\nnamespace {\n";
    for (std::size_t i = 0; i < resources.size(); ++i) {
        out << "const unsigned char r" << i << "[] = {";
        const Bytes& data = resources[i].data;
        for (std::size_t k = 0; k < data.size(); ++k) out << (k % 24 ? "" : "\n ") << int(data[k]) << ",";
        out << (data.empty() ? "0" : "") << "};\n";
    }
    out << "const platform::ResourceEntry entries[] = {\n";
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const Resource& r = resources[i];
        out << "    {" << r.type << ", " << r.name << ", " << r.language << ", r" << i << ", " << r.data.size()
            << "},\n";
    }
    if (resources.empty()) out << "    {0, 0, 0, nullptr, 0},\n";
    out << "};\n}  // namespace\n\nnamespace platform {\nextern const ResourceTable " << symbol << ";\n"
        << "const ResourceTable " << symbol << "{entries, " << resources.size() << "};\n}  // namespace platform\n";
    return out.str();
}

void WriteIfChanged(const fs::path& path, const std::string& content) {
    std::ifstream existing(path, std::ios::binary);
    if (existing && std::string(std::istreambuf_iterator<char>(existing), std::istreambuf_iterator<char>()) == content)
        return;
    std::ofstream(path, std::ios::binary) << content;
}

std::string DepfileEscape(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: rc_compiler SCRIPT OUTPUT.cpp DEPFILE SYMBOL [-I DIR]...\n");
        return 2;
    }
    std::vector<fs::path> includeDirs;
    for (int i = 5; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "-I") includeDirs.emplace_back(argv[i + 1]);
    }
    try {
        Compiler compiler(argv[1], includeDirs);
        const auto resources = compiler.Run();
        WriteIfChanged(argv[2], Generate(resources, argv[4]));
        std::string depfile = DepfileEscape(argv[2]);
        depfile += ':';
        for (const auto& dependency : compiler.Dependencies()) {
            depfile += ' ';
            depfile += DepfileEscape(dependency.string());
        }
        depfile += '\n';
        WriteIfChanged(argv[3], depfile);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
