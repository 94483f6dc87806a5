/*
 * Finds the window classes of a C++ source tree and the database writes made from their files, by
 * reading text and tokens rather than compiling. ScanWindows reads each file, SplitLiterals parts
 * it into code and string contents of equal length, and Tokenize and Functions work on the code,
 * so one byte offset fits all of them. Class heads give the base graph, the graph gives the
 * windows, and names give their files. The mark of a writing helper outside those files then
 * spreads to its callers until nothing changes, before the findings, writing bases and
 * instantiations are filled in.
 */
#include "SourceScan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace wwscan {

namespace fs = std::filesystem;

namespace {

bool IsIdent(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// One piece of code with its byte offset in the text given to Tokenize. ident is true for numbers
// as well as names.
struct Token {
    std::string text;
    std::size_t pos = 0;
    bool ident = false;
};

// Identifiers and numbers as one token each, "::" and "->" as one, any other character alone.
std::vector<Token> Tokenize(const std::string& code)
{
    std::vector<Token> tokens;
    const std::size_t n = code.size();
    for (std::size_t i = 0; i < n;) {
        const char c = code[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (IsIdent(c)) {
            std::size_t j = i;
            while (j < n && IsIdent(code[j]))
                ++j;
            tokens.push_back({code.substr(i, j - i), i, true});
            i = j;
            continue;
        }
        // As single tokens these let later code test one token for a member access or a qualifier,
        // and leave a lone ":" to mark a base list. "p->A::f" gives p, ->, A, ::, f.
        if (i + 1 < n && ((c == ':' && code[i + 1] == ':') || (c == '-' && code[i + 1] == '>'))) {
            tokens.push_back({code.substr(i, 2), i, false});
            i += 2;
            continue;
        }
        tokens.push_back({std::string(1, c), i, false});
        ++i;
    }
    return tokens;
}

// A body found by Functions: begin is its opening brace and end lies one past the closing one. The
// token range stays 0 until ScanWindows fills it in, which it does for scanned files that belong
// to no window.
struct Function {
    std::string qualified; // "CFoo::Bar", "Bar"
    std::size_t begin = 0, end = 0;
    std::size_t firstToken = 0, lastToken = 0;
};

// raw, code and literals have the same length, and token positions and function bounds are offsets
// into them. tokens come from code, so nothing inside a string or comment becomes a token.
struct File {
    std::string path; // relative
    // ui/Foo.h and ui/Foo.cpp share the module ui/Foo, which is how a header stands for the
    // functions its source file defines.
    std::string module; // path without extension
    std::string raw, code, literals;
    std::vector<Token> tokens;
    std::vector<Function> functions;
    std::set<std::string> includes; // modules
    bool scanned = false; // in the folders whose writes count
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// open must be the offset of a "{" in text already cleared of strings and comments, else their
// braces would count. In "{a{b}c}" the depth goes 1, 2, 1, 0 and offset 6 is returned. Without a
// match the last offset is, so a body runs to the end of the text.
std::size_t MatchingBrace(const std::string& code, std::size_t open)
{
    int depth = 0;
    for (std::size_t j = open; j < code.size(); ++j) {
        if (code[j] == '{')
            ++depth;
        else if (code[j] == '}' && --depth == 0)
            return j;
    }
    return code.size() - 1;
}

// Judges the text between the previous ";", "}" or opened scope and a "{". True makes Functions
// look inside the braces, false makes it step over them as one body.
bool HeadOpensScope(const std::string& head)
{
    // namespace, class, struct, union or enum bodies hold functions; their members are read too.
    const std::vector<Token> t = Tokenize(head);
    bool parenthesis = false;
    for (const Token& token : t) {
        if (token.text == "(")
            parenthesis = true;
        if (token.text == "enum")
            return true;
    }
    // Read from the end back to the nearest ")": "void f(struct S* s)" stops at once and is no
    // scope, while "class CFoo : public CBar" meets its keyword.
    for (auto it = t.rbegin(); it != t.rend(); ++it) {
        if (it->text == ")")
            break;
        if (it->text == "namespace" || it->text == "class" || it->text == "struct" || it->text == "union")
            return true;
    }
    if (!parenthesis) // extern "C", an initialiser list, a brace after a type
        return t.empty() || t.back().text != "=";
    return false;
}

// A parenthesis can follow these in a head without their being the function's name; "defined"
// turns up because an #if line ends in no semicolon and so becomes part of the next head.
const std::set<std::string> kNotFunctions = {"if", "for", "while", "switch", "return", "catch", "sizeof",
                                             "decltype", "alignas", "alignof", "static_assert", "operator",
                                             "noexcept", "defined", "__attribute__"};

// last marks where the current head begins. Bodies are skipped whole, so lambdas and local classes
// inside one belong to the enclosing function.
std::vector<Function> Functions(const std::string& code)
{
    std::vector<Function> functions;
    std::size_t last = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == ';' || c == '}') {
            last = i + 1;
            continue;
        }
        if (c != '{')
            continue;
        const std::string head = code.substr(last, i - last);
        if (HeadOpensScope(head)) {
            last = i + 1;
            continue;
        }
        const std::size_t close = MatchingBrace(code, i);
        std::string name;
        if (head.find(')') != std::string::npos) {
            const std::vector<Token> t = Tokenize(head);
            // The first name directly followed by "(" wins, with its qualifiers. "CFoo::CFoo(int
            // a) : m_a(a)" gives "CFoo::CFoo" and the search never gets as far as m_a.
            for (std::size_t k = 0; k + 1 < t.size(); ++k) {
                if (!t[k].ident || kNotFunctions.count(t[k].text))
                    continue;
                std::string q = t[k].text;
                std::size_t m = k;
                while (m + 2 < t.size() && t[m + 1].text == "::" && t[m + 2].ident) {
                    q += "::" + t[m + 2].text;
                    m += 2;
                }
                if (m + 1 < t.size() && t[m + 1].text == "(") {
                    if (k > 0 && t[k - 1].text == "~")
                        q = "~" + q;
                    name = q;
                    break;
                }
            }
        }
        if (!name.empty())
            functions.push_back({name, i, close + 1});
        i = close;
        last = close + 1;
    }
    return functions;
}

std::string LastPart(const std::string& qualified)
{
    const std::size_t at = qualified.rfind("::");
    return at == std::string::npos ? qualified : qualified.substr(at + 2);
}

// Gives the owner: "CFoo" for "CFoo::Bar". A free function yields an empty string, which is no
// class name and so matches no window.
std::string FirstPart(const std::string& qualified)
{
    const std::size_t at = qualified.find("::");
    return at == std::string::npos ? std::string() : qualified.substr(0, at);
}

std::string Stem(const std::string& path)
{
    return fs::path(path).stem().string();
}

std::string Dir(const std::string& path)
{
    return fs::path(path).parent_path().string();
}

// The token range [first, last) of a byte range.
std::pair<std::size_t, std::size_t> TokenRange(const File& file, std::size_t begin, std::size_t end)
{
    // Binary search works because Tokenize emits tokens by rising offset. With tokens at 0, 4 and
    // 9, bytes [4, 9) give the range [1, 2).
    const auto lower = std::lower_bound(file.tokens.begin(), file.tokens.end(), begin,
                                        [](const Token& t, std::size_t pos) { return t.pos < pos; });
    const auto upper = std::lower_bound(lower, file.tokens.end(), end,
                                        [](const Token& t, std::size_t pos) { return t.pos < pos; });
    return {static_cast<std::size_t>(lower - file.tokens.begin()), static_cast<std::size_t>(upper - file.tokens.begin())};
}

// The record calls and the write helpers in code: "SetData()", "ExecuteBound"…
std::vector<std::string> CodeWrites(const File& file, std::size_t first, std::size_t last, bool exchange)
{
    std::vector<std::string> found;
    const auto& t = file.tokens;
    // Looking ahead past the range reads as an empty string, so a name at its end is not completed
    // by tokens that lie beyond it.
    const auto at = [&](std::size_t k) -> const std::string& {
        static const std::string none;
        return k < last ? t[k].text : none;
    };
    for (std::size_t k = first; k < last; ++k) {
        const std::string& s = t[k].text;
        if (!t[k].ident)
            continue;
        const bool member = k > first && (t[k - 1].text == "." || t[k - 1].text == "->");
        // record.SetData() and record.SetData(1) count; list.Insert(0, item) does not, as a comma
        // follows the number.
        if (member && (s == "SetData" || s == "Insert") && at(k + 1) == "(") {
            // No argument, or an accessor's number: a record's; a list's or a control's takes more.
            if (at(k + 2) == ")" || (!at(k + 2).empty() && std::isdigit(static_cast<unsigned char>(at(k + 2)[0])) &&
                                     at(k + 3) == ")"))
                found.push_back(s + "()");
        } else if (member && s == "Delete" && at(k + 1) == "(" && at(k + 2) == ")") {
            found.push_back("Delete()");
        } else if (s == "ExecuteBound" && at(k + 1) == "(") {
            found.push_back("ExecuteBound");
        } else if (exchange && s.rfind("DDX_OleDB", 0) == 0 && at(k + 1) == "(") {
            found.push_back("exchange into a record (" + s + ")");
        }
    }
    return found;
}

// Statements are sought in the strings and calls in the code. ScanWindows asks for the exchange
// calls in window files and not in helpers.
std::vector<std::string> DirectWrites(const File& file, std::size_t begin, std::size_t end, bool exchange)
{
    std::vector<std::string> found = SqlWrites(file.literals, begin, end);
    const auto [first, last] = TokenRange(file, begin, end);
    const std::vector<std::string> code = CodeWrites(file, first, last, exchange);
    found.insert(found.end(), code.begin(), code.end());
    return found;
}

// Collects bare names standing before "(", without class or qualifier: "a.Save(x)" and
// "ns::Save(x)" both give Save. Definitions, keywords and macros are in the set too; ScanWindows
// keeps just the names that match a known writer.
std::set<std::string> Called(const File& file, std::size_t first, std::size_t last)
{
    std::set<std::string> called;
    for (std::size_t k = first; k + 1 < last; ++k)
        if (file.tokens[k].ident && file.tokens[k + 1].text == "(")
            called.insert(file.tokens[k].text);
    return called;
}

} // namespace

// Both outputs start as blanks, so whatever is skipped, comments above all, disappears without
// shifting an offset. For f("a;b") the code keeps f, the parentheses and the quotes, while
// literals holds a;b at offsets 3 to 5.
void SplitLiterals(const std::string& text, std::string& code, std::string& literals)
{
    const std::size_t n = text.size();
    code.assign(n, ' ');
    literals.assign(n, ' ');
    for (std::size_t i = 0; i < n;) {
        const char c = text[i];
        if (c == '\n') {
            code[i] = literals[i] = '\n';
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? n : end + 2;
            for (; i < stop; ++i)
                if (text[i] == '\n')
                    code[i] = literals[i] = '\n';
            continue;
        }
        // A raw literal: R"delimiter( … )delimiter", with an optional encoding prefix before.
        if (c == 'R' && i + 1 < n && text[i + 1] == '"' && (i == 0 || !IsIdent(text[i - 1]) || text[i - 1] == 'L' ||
                                                          text[i - 1] == 'u' || text[i - 1] == 'U' || text[i - 1] == '8')) {
            const std::size_t open = text.find('(', i + 2);
            if (open != std::string::npos) {
                // The delimiter is part of the end mark: R"x(a)"b)x" ends at )x", not at the quote
                // after a. An unclosed literal runs to the end of the text.
                const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
                const std::size_t end = text.find(close, open + 1);
                const std::size_t stop = end == std::string::npos ? n : end + close.size();
                code[i] = 'R';
                code[i + 1] = '"';
                for (std::size_t k = open + 1; k < stop - close.size() && k < n; ++k)
                    literals[k] = text[k] == '\n' ? ' ' : text[k];
                for (std::size_t k = i; k < stop; ++k)
                    if (text[k] == '\n')
                        code[k] = literals[k] = '\n';
                code[stop - 1] = '"';
                i = stop;
                continue;
            }
        }
        if (c == '"' || c == '\'') {
            // A digit separator (1'000) is no literal.
            if (c == '\'' && i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1]))) {
                // Nothing is written for the separator, so a blank stands there and 1'000 becomes
                // the tokens 1 and 000.
                ++i;
                continue;
            }
            std::size_t j = i + 1;
            // A quote that is never closed ends at the line break, so it cannot swallow the rest
            // of the file. A backslash takes the next character with it, so \" does not close the
            // string; j can then pass the end, hence the checks against n below.
            while (j < n && text[j] != c && text[j] != '\n') {
                if (text[j] == '\\')
                    ++j;
                ++j;
            }
            code[i] = c;
            if (j < n)
                code[j] = c;
            for (std::size_t k = i + 1; k < j && k < n; ++k)
                literals[k] = text[k];
            i = j + 1;
            continue;
        }
        code[i] = c;
        ++i;
    }
}

std::vector<std::string> SqlWrites(const std::string& literals, std::size_t begin, std::size_t end)
{
    // Words of the literals, in order; a statement's words follow one another with only spaces
    // (or the end of one literal and the start of the next) between them.
    std::vector<std::string> found;
    // Upper-cased, so the match ignores case. "insert " and "into t" in neighbouring strings give
    // INSERT, INTO and are found; "DELETE, FROM" has an empty word between and is not.
    std::vector<std::string> words;
    end = std::min(end, literals.size());
    for (std::size_t i = begin; i < end;) {
        if (!IsIdent(literals[i])) {
            if (!std::isspace(static_cast<unsigned char>(literals[i])))
                words.push_back(""); // punctuation breaks a statement's words
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < end && IsIdent(literals[j]))
            ++j;
        words.push_back(Upper(literals.substr(i, j - i)));
        i = j;
    }
    for (std::size_t k = 0; k + 1 < words.size(); ++k) {
        if (words[k] == "INSERT" && words[k + 1] == "INTO")
            found.push_back("INSERT INTO");
        else if (words[k] == "DELETE" && words[k + 1] == "FROM")
            found.push_back("DELETE FROM");
        else if (words[k] == "UPDATE" && k + 2 < words.size() && !words[k + 1].empty() && words[k + 2] == "SET")
            found.push_back("UPDATE " + words[k + 1] + " SET");
    }
    return found;
}

// Findings come first and writing bases after, joined by "; ", as in "ui/Foo.cpp: Delete(); base
// CBar writes". Empty when neither list has an entry.
std::string WindowClass::Why() const
{
    // Each pattern once a file.
    std::string why;
    std::set<std::pair<std::string, std::string>> told;
    for (const Finding& finding : writes) {
        // All exchange findings of a file share the key "exchange", so two different DDX_OleDB
        // calls there are told as the first alone.
        if (!told.insert({finding.file, finding.what.rfind("exchange", 0) == 0 ? "exchange" : finding.what}).second)
            continue;
        if (!why.empty())
            why += "; ";
        why += finding.file + ": " + finding.what;
    }
    for (const std::string& base : writingBases)
        why += (why.empty() ? "" : "; ") + std::string("base ") + base + " writes";
    return why;
}

// folders are searched for windows and writes; declarationFolders only add class declarations, so
// that a base chain can pass through them. A folder that does not exist throws, as the directory
// iterator is made without an error code. The result is keyed by class name, without namespaces.
std::map<std::string, WindowClass> ScanWindows(const std::string& sourceDir, const std::vector<std::string>& folders,
                                              const std::vector<std::string>& declarationFolders)
{
    // byPath below keeps pointers to these elements, so nothing may be added once reading is over.
    std::vector<File> files;
    const auto read = [&](const std::string& folder, bool scanned) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(sourceDir) / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            File file;
            file.path = fs::relative(entry.path(), sourceDir).generic_string();
            file.module = file.path.substr(0, file.path.size() - ext.size());
            file.raw = ReadAll(entry.path());
            SplitLiterals(file.raw, file.code, file.literals);
            file.tokens = Tokenize(file.code);
            file.scanned = scanned;
            if (scanned)
                file.functions = Functions(file.code);
            files.push_back(std::move(file));
        }
    };
    for (const std::string& folder : folders)
        read(folder, true);
    for (const std::string& folder : declarationFolders)
        read(folder, false);

    // #include "…" to the modules of that header.
    std::map<std::string, std::vector<std::string>> headersByName;
    // Includes are matched by file name alone, so an include of Foo.h brings in the modules of all
    // scanned headers so named.
    for (const File& file : files)
        if (file.scanned && file.path.size() > 2 && file.path.ends_with(".h"))
            headersByName[fs::path(file.path).filename().string()].push_back(file.module);
    for (File& file : files) {
        if (!file.scanned)
            continue;
        // The raw text is read here because SplitLiterals takes the included path out of the code.
        // An include in angle brackets has no quote and is passed over.
        std::istringstream lines(file.raw);
        std::string line;
        while (std::getline(lines, line)) {
            const std::size_t hash = line.find_first_not_of(" \t");
            if (hash == std::string::npos || line[hash] != '#' || line.find("include", hash) == std::string::npos)
                continue;
            const std::size_t open = line.find('"');
            const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
            if (close == std::string::npos)
                continue;
            const std::string included = line.substr(open + 1, close - open - 1);
            const auto it = headersByName.find(fs::path(included).filename().string());
            if (it != headersByName.end())
                for (const std::string& module : it->second)
                    file.includes.insert(module);
        }
    }

    // Class declarations with their bases; a class keeping a property sheet counts as a sheet.
    std::map<std::string, std::set<std::string>> bases;
    std::map<std::string, std::set<std::string>> declaredIn;
    std::set<std::string> sheets;
    for (const File& file : files) {
        const auto& t = file.tokens;
        for (std::size_t k = 0; k + 2 < t.size(); ++k) {
            if (t[k].text != "class" && t[k].text != "struct")
                continue;
            if (k > 0 && t[k - 1].text == "enum")
                continue;
            // In "class MY_API CFoo : CBar" the step goes past MY_API. "class CRC final" stays on
            // CRC, since "final" follows.
            std::size_t m = k + 1;
            // An export macro before the name (all capitals, followed by the name).
            if (m + 1 < t.size() && t[m].ident && t[m + 1].ident && Upper(t[m].text) == t[m].text &&
                t[m + 1].text != "final")
                ++m;
            if (!t[m].ident)
                continue;
            const std::string name = t[m].text;
            ++m;
            if (m < t.size() && t[m].text == "final")
                ++m;
            std::set<std::string> baseNames;
            std::size_t open = std::string::npos;
            if (m < t.size() && t[m].text == ":") {
                int angle = 0;
                std::string last;
                for (++m; m < t.size(); ++m) {
                    const std::string& s = t[m].text;
                    if (s == "{" && angle == 0) {
                        open = t[m].pos;
                        break;
                    }
                    if (s == ";" || (s == "(" && angle == 0))
                        break;
                    if (s == "<")
                        ++angle;
                    else if (s == ">")
                        --angle;
                    // Of "ns::CBar" only CBar is kept. Names in template arguments count too:
                    // "Base<Item>" gives Base and Item.
                    if (t[m].ident && s != "public" && s != "protected" && s != "private" && s != "virtual" &&
                        !(m + 1 < t.size() && t[m + 1].text == "::"))
                        baseNames.insert(s);
                }
                if (open == std::string::npos)
                    continue;
            } else if (m < t.size() && t[m].text == "{") {
                open = t[m].pos;
            } else {
                continue;
            }
            bases[name].insert(baseNames.begin(), baseNames.end());
            declaredIn[name].insert(file.path);
            if (file.scanned) {
                const std::size_t close = MatchingBrace(file.code, open);
                const auto [first, last] = TokenRange(file, open, close);
                // The type and an m_ name must be neighbours, so a member held by value counts and
                // a CPropSheetEx* does not.
                for (std::size_t q = first; q + 1 < last; ++q)
                    if (t[q].text == "CPropSheetEx" && t[q + 1].ident && t[q + 1].text.rfind("m_", 0) == 0)
                        sheets.insert(name);
            }
        }
    }

    // The walk up the bases ends at these toolkit classes, which therefore need no declaration in
    // the folders read.
    static const std::set<std::string> kRoots = {
        "wxDialog",  "wxPanel",     "wxWizard",          "wxPropertySheetDialog", "wxView",       "wxWindow",
        "wxFrame",   "wxDocParentFrame", "wxScrolledWindow", "wxScrolledCanvas", "wxControl", "wxVScrolledWindow",
        "wxPopupWindow", "wxTreeCtrl", "wxListCtrl", "wxTextCtrl", "wxOwnerDrawnComboBox", "wxComboBox"};
    std::map<std::string, bool> isWindow;
    std::function<bool(const std::string&, int)> windowClass = [&](const std::string& name, int depth) -> bool {
        if (kRoots.count(name) || sheets.count(name))
            return true;
        if (depth > 30)
            return false;
        const auto known = isWindow.find(name);
        if (known != isWindow.end())
            return known->second;
        // Entered before the bases are visited: in a circle such as A from B and B from A, the
        // second visit to A finds false and returns instead of recursing on.
        isWindow[name] = false;
        bool window = false;
        const auto it = bases.find(name);
        if (it != bases.end())
            for (const std::string& base : it->second)
                window = window || (base != name && windowClass(base, depth + 1));
        isWindow[name] = window;
        return window;
    };

    std::map<std::string, WindowClass> windows;
    for (const auto& [name, in] : declaredIn) {
        // A class known just from declarationFolders can make others windows but is not reported
        // itself.
        const bool ours = std::any_of(in.begin(), in.end(), [&](const std::string& path) {
            return std::any_of(folders.begin(), folders.end(),
                               [&](const std::string& folder) { return path.rfind(folder + "/", 0) == 0; });
        });
        if (ours && windowClass(name, 0)) {
            WindowClass window;
            window.name = name;
            window.bases = bases[name];
            windows[name] = window;
        }
    }

    // Each window's files.
    std::map<std::string, const File*> byPath;
    for (const File& file : files)
        byPath[file.path] = &file;
    const auto stemOf = [](const std::string& name) {
        // "CFoo" gives "Foo"; "Card" stays, its second letter being small.
        return name.size() > 1 && name[0] == 'C' && std::isupper(static_cast<unsigned char>(name[1])) ? name.substr(1)
                                                                                                    : name;
    };
    for (auto& [name, window] : windows) {
        const std::string stem = stemOf(name);
        for (const std::string& path : declaredIn[name]) {
            if (!byPath.count(path) || !byPath[path]->scanned)
                continue;
            if (path.ends_with(".cpp"))
                window.files.insert(path);
            const std::string dir = Dir(path);
            for (const File& file : files) {
                if (!file.scanned || Dir(file.path) != dir)
                    continue;
                const std::string s = Stem(file.path);
                // For CFoo this takes Foo.h, Foo.cpp and also FooGrid.cpp, unless a class CFooGrid
                // or FooGrid is declared, which then has the better claim to it.
                if (s == stem)
                    window.files.insert(file.path);
                else if (s.rfind(stem, 0) == 0 && file.path.ends_with(".cpp") && !bases.count("C" + s) &&
                         !bases.count(s))
                    window.files.insert(file.path);
            }
        }
    }
    for (const File& file : files)
        for (const Function& function : file.functions) {
            // A source file defining a method as CFoo::Bar belongs to CFoo wherever it lies, so
            // one file can belong to several windows.
            const std::string owner = FirstPart(function.qualified);
            const auto it = windows.find(owner);
            if (it != windows.end())
                it->second.files.insert(file.path);
        }
    std::set<std::string> windowFiles;
    for (const auto& [name, window] : windows)
        windowFiles.insert(window.files.begin(), window.files.end());

    // Functions outside the windows that write, by module: directly, then through those they call.
    std::map<std::string, std::set<std::string>> writingByModule;
    for (File& file : files) {
        if (!file.scanned || windowFiles.count(file.path))
            continue;
        for (Function& function : file.functions) {
            const auto [first, last] = TokenRange(file, function.begin, function.end);
            function.firstToken = first;
            function.lastToken = last;
            if (windows.count(FirstPart(function.qualified)))
                continue;
            if (!DirectWrites(file, function.begin, function.end, false).empty())
                writingByModule[file.module].insert(LastPart(function.qualified));
        }
    }
    // A file sees the writers of its own module and of the modules it includes directly; includes
    // of includes are not followed. The names are returned as a new set, so the loop below can add
    // to writingByModule while using them.
    const auto visibleWriters = [&](const File& file) {
        std::set<std::string> names;
        const auto add = [&](const std::string& module) {
            const auto it = writingByModule.find(module);
            if (it != writingByModule.end())
                names.insert(it->second.begin(), it->second.end());
        };
        add(file.module);
        for (const std::string& module : file.includes)
            add(module);
        return names;
    };
    // Carries the mark from callee to caller. If Save writes, Store calls Save and Keep calls
    // Store, Store is marked first and Keep once Store is visible to its file, perhaps a pass
    // later. Names are added and not removed, so the loop ends with a pass that finds nothing new.
    for (bool changed = true; changed;) {
        changed = false;
        for (const File& file : files) {
            if (!file.scanned || windowFiles.count(file.path))
                continue;
            const std::set<std::string> writers = visibleWriters(file);
            if (writers.empty())
                continue;
            std::set<std::string>& own = writingByModule[file.module];
            for (const Function& function : file.functions) {
                const std::string name = LastPart(function.qualified);
                if (own.count(name) || windows.count(FirstPart(function.qualified)))
                    continue;
                const std::set<std::string> called = Called(file, function.firstToken, function.lastToken);
                if (std::any_of(called.begin(), called.end(), [&](const std::string& c) { return writers.count(c); })) {
                    own.insert(name);
                    changed = true;
                }
            }
        }
    }

    // The writes of each window's files.
    for (auto& [name, window] : windows) {
        for (const std::string& path : window.files) {
            const File& file = *byPath[path];
            for (const std::string& what : DirectWrites(file, 0, file.code.size(), true))
                window.writes.push_back({path, what});
            const std::set<std::string> writers = visibleWriters(file);
            // Matched by name, with one finding for a called writer in a file however often it is
            // called.
            for (const std::string& called : Called(file, 0, file.tokens.size()))
                if (writers.count(called))
                    window.writes.push_back({path, "calls " + called});
        }
    }
    // A loop of its own, since it needs the writes of all windows to be complete.
    for (auto& [name, window] : windows) {
        std::set<std::string> seen;
        std::function<void(const std::string&)> walk = [&](const std::string& cls) {
            const auto it = bases.find(cls);
            if (it == bases.end())
                return;
            for (const std::string& base : it->second) {
                // seen ends circles and keeps a base reached by two paths from being listed twice.
                if (!seen.insert(base).second)
                    continue;
                const auto w = windows.find(base);
                if (w != windows.end() && !w->second.writes.empty())
                    window.writingBases.push_back(base);
                // Goes on above a base that writes nothing, so a writing class further up is still
                // listed.
                walk(base);
            }
        };
        walk(name);
        for (const auto& [other, w] : windows)
            if (other != name && w.bases.count(name))
                window.isBase = true;
    }

    // Whether a base is made itself: `new Name`, `Name variable(`, `{` or `;`,
    // make_unique<Name>, CLASSINFO(Name).
    for (const File& file : files) {
        if (!file.scanned)
            continue;
        const auto& t = file.tokens;
        for (std::size_t k = 0; k < t.size(); ++k) {
            const auto it = windows.find(t[k].text);
            if (it == windows.end() || !it->second.isBase || it->second.instantiated)
                continue;
            const bool made =
                (k > 0 && t[k - 1].text == "new") ||
                (k + 2 < t.size() && t[k + 1].ident && (t[k + 2].text == "(" || t[k + 2].text == "{" ||
                                                       t[k + 2].text == ";")) ||
                (k > 1 && t[k - 1].text == "<" && t[k - 2].text == "make_unique") ||
                (k > 1 && t[k - 1].text == "(" && (t[k - 2].text == "CLASSINFO" || t[k - 2].text == "wxCLASSINFO"));
            // Shuts out a declaration: in "class CFoo final {" the name, another word and a brace
            // look like a variable.
            if (made && !(k > 0 && (t[k - 1].text == "class" || t[k - 1].text == "struct")))
                it->second.instantiated = true;
        }
    }
    return windows;
}

} // namespace wwscan
