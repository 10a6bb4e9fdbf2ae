#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

namespace quindarel {

// The key=value lines of a settings file, each value exactly as written: everything after
// the line's first "=", blanks around it aside. Nothing in a value is an escape, a quote or
// a comment, so paths keep their ";", "\" and quotes. Blank lines, lines that begin with
// ";" or "#" and section lines ("[General]") say nothing. UTF-8, else Latin-1.
class SettingsFile {
  public:
    enum class State { Read, CannotOpen, NotText };

    static SettingsFile read(const QString& path);
    static SettingsFile parse(const QByteArray& bytes);

    State state() const { return state_; }
    // The value of the key's last line; nullopt when no line names the key.
    std::optional<QString> value(const QString& key) const;
    // Numbers, from 1, of the lines that are none of the above (no "=", or nothing before it).
    const std::vector<int>& unreadableLines() const { return unreadableLines_; }

  private:
    State state_ = State::Read;
    std::map<QString, QString> values_;
    std::vector<int> unreadableLines_;
};

}  // namespace quindarel
