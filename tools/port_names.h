#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

// Port names of the shipped databases. A name is the key of a port in every file: it is unique
// over all databases, 1 to 90 characters, holds only characters Windows-1252 can store and none of
// \ / : * ? < > | and the double quote. Source names are brought to that form here, and every
// change is recorded so that the tool can report it.
namespace zephrune::tools {

constexpr int kMaxPortNameLength = 90;

// What `cleanPortName` changed.
struct NameCleaning {
    int forbiddenReplaced = 0;  // \ / : * ? < > | replaced by '-', the double quote by '\''
    int transliterated = 0;     // characters outside Windows-1252 replaced by their base letter
    int unstorableReplaced = 0; // characters outside Windows-1252 with no base letter, by '-'
    bool shortened = false;     // cut to 90 characters
};

// A name fit for the files: blanks trimmed and runs of blanks (and control characters) made one
// blank; forbidden characters replaced; a character Windows-1252 cannot hold replaced by its base
// letter when its canonical decomposition has one (Ş -> S, ő -> o), else by '-'; a name longer
// than 90 characters cut at the last blank or comma that keeps at least 60 characters, else at 90.
std::string cleanPortName(const std::string& utf8, NameCleaning* cleaning = nullptr);

// Cuts a name to at most `length` characters by the rule of `cleanPortName`.
std::string shortenName(const std::string& utf8, int length);

// The names given so far, over every database, and the clashes resolved.
class NameBook {
public:
    // Gives the first of `candidates` (each already clean, in order of preference) that no port
    // holds yet; when every candidate is taken, the first one followed by " (2)", " (3)", ...
    // (the stem cut so that the whole stays within 90 characters). Every name given after the
    // first candidate counts as a resolved clash and is recorded as "wanted -> given".
    std::string give(const std::vector<std::string>& candidates);

    bool holds(const std::string& name) const { return m_names.count(name) != 0; }
    int size() const { return static_cast<int>(m_names.size()); }
    const std::vector<std::string>& clashes() const { return m_clashes; }

private:
    std::set<std::string> m_names;
    std::vector<std::string> m_clashes;
};

} // namespace zephrune::tools
