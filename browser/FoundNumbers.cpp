#include "browser/FoundNumbers.h"

namespace calllog::browser {

const CallTally::Found* FoundNumbers::of(const CallTally& tally, const CallFilter& filter,
                                         const std::function<std::vector<qint64>()>& byIndex) {
    const QString number = filter.number.trimmed();
    if (number.isEmpty() || CallTally::readsNumber(filter)) {
        return nullptr;
    }
    if (kept_ && number == number_) {
        return &found_;
    }
    const std::optional<DigitPart> digits = DigitPart::of(number);
    text_ = digits ? std::nullopt : TextPart::of(number);
    if (digits) {
        found_ = tally.found(*digits);
    } else if (text_) {
        found_ = tally.found(*text_);
    } else {
        found_ = tally.found(byIndex());
    }
    number_ = number;
    digits_ = number.toUtf8();
    following_ = found_.many && (digits || text_);
    kept_ = true;
    changed_.clear();
    return &found_;
}

void FoundNumbers::changed(qint64 id, const std::vector<QByteArray>& numbers) {
    if (!kept_) {
        return;
    }
    if (!following_) {
        kept_ = false;
        return;
    }
    bool holds = false;
    for (const QByteArray& number : numbers) {
        holds = holds || (text_ ? text_->inNumber(number) : number.contains(digits_));
    }
    changed_.emplace_back(id, holds);
}

void FoundNumbers::settle(const CallTally& tally) {
    if (kept_ && !changed_.empty()) {
        tally.update(found_, changed_);
    }
    changed_.clear();
}

}  // namespace calllog::browser
