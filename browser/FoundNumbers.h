#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "browser/CallTally.h"

namespace calllog::browser {

// The calls of a tally whose numbers hold the part searched last, kept while calls change so
// that paging through a search, or a count after it, does not find them all again.
class FoundNumbers {
  public:
    // Whether the tally finds the part by itself: none, digits, or any part but one holding
    // a zero character.
    static bool tallyFinds(const QString& number) {
        return number.trimmed().isEmpty() || NumberParts::of(number) || DigitPart::of(number) ||
               TextPart::of(number);
    }

    // The calls found for the filter's part; null when the tally reads it as it walks (none,
    // or one or two digits). A part the tally cannot find by itself is found by
    // `byIndex`, the catalogue's own index, as the ids of its calls.
    const CallTally::Found* of(const CallTally& tally, const CallFilter& filter,
                               const std::function<std::vector<qint64>()>& byIndex = {});

    // A call the tally was given again, with its numbers as the catalogue holds them.
    void changed(qint64 id, const std::vector<QByteArray>& numbers);
    // After the calls changed: the kept calls brought up to date, or dropped.
    void settle(const CallTally& tally);

  private:
    QString number_;
    bool kept_ = false;
    // A part the tally finds, of many calls: followed call by call rather than dropped.
    bool following_ = false;
    std::optional<TextPart> text_;
    QByteArray digits_;
    CallTally::Found found_;
    std::vector<std::pair<qint64, bool>> changed_;
};

}  // namespace calllog::browser
