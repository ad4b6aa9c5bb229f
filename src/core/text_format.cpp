/*
 * Turns numbers and moments into text for insertion, formatTime padding its fields through
 * formatNumber.
 */
#include "core/text_format.h"

#include <array>
#include <utility>

namespace textformat {

QString formatNumber(int number)
{
    const QString digits = QString::number(number);
    return number < 10 ? QLatin1Char('0') + digits : digits;
}

QString formatTime(const QString &pattern, const QDateTime &time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    // Qt numbers Sunday 7, which the remainder turns into 0.
    const std::array<std::pair<QChar, int>, 7> fields = {{
        {u'Y', date.year()},
        {u'M', date.month()},
        {u'W', date.dayOfWeek() % 7},
        {u'D', date.day()},
        {u'h', clock.hour()},
        {u'm', clock.minute()},
        {u's', clock.second()},
    }};
    QString text = pattern;
    // Inserted digits never match a later letter, so replacing in place works: "D:M:Y" on 5 March
    // 2024 gives "05:03:2024".
    for (const auto &[letter, value] : fields) {
        const qsizetype at = text.indexOf(letter);
        if (at >= 0)
            text.replace(at, 1, formatNumber(value));
    }
    return text;
}

} // namespace textformat
