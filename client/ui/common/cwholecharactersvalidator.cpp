/*
 * Rewrites the input at each validation, keeping surrogate pairs and dropping lone halves, and
 * answers Acceptable whatever it was given.
 */
#include "ui/common/cwholecharactersvalidator.h"

CWholeCharactersValidator::CWholeCharactersValidator(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State CWholeCharactersValidator::validate(QString &input, int &pos) const
{
    QString whole;
    whole.reserve(input.size());
    int cursor = pos;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c.isHighSurrogate() && i + 1 < input.size() && input.at(i + 1).isLowSurrogate()) {
            whole.append(c).append(input.at(++i));
        } else if (c.isSurrogate()) {
            // A half dropped before the cursor pulls it back: from 5 to 4 for one at index 2.
            if (i < pos)
                --cursor;
        } else {
            whole.append(c);
        }
    }
    input = whole;
    pos = cursor;
    return Acceptable;
}
