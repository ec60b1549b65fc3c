#ifndef TEXTCORRECTION_H
#define TEXTCORRECTION_H

#include <QMetaType>
#include <QString>

// One suggestion of the text-correction service. It travels in QVariants of
// the panel's model and in signal arguments, so it is a registered meta-type.
struct TextCorrection
{
    // Category 0 to 14; 2 is punctuation, 0, 1 and 3-7 the basic group.
    int type = 0;
    // Offset of errorText in the whole text that was checked.
    int pos = 0;
    QString errorText;
    QString suggestion;
    QString description;
    // The row is expanded in the panel's list.
    bool selected = false;
};

Q_DECLARE_METATYPE(TextCorrection)

#endif
