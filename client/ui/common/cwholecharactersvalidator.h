#ifndef CWHOLECHARACTERSVALIDATOR_H
#define CWHOLECHARACTERSVALIDATOR_H

#include <QValidator>

// Keeps a line edit's text in whole characters. The edit's length limit
// counts UTF-16 units and may cut an emoji in two; the half left behind (or
// one carried in by a paste) is dropped, and the cursor stays where it was.
class CWholeCharactersValidator : public QValidator
{
    Q_OBJECT
public:
    explicit CWholeCharactersValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
};

#endif
