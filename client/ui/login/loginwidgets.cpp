/*
 * Builds the widgets in layers: digitsEdit and passwordEdit start from lineEdit, phoneEdit from
 * digitsEdit, and errorLine from label. Each widget is created as a child of the given parent,
 * which deletes it, and carries an object name that a style sheet can select.
 */
#include "ui/login/loginwidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>

namespace {
constexpr int kPhoneLength = 11;
constexpr int kErrorLineHeight = 14;
}

namespace LoginWidgets {

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *made = new QLabel(text, parent);
    made->setObjectName(QLatin1String(name));
    return made;
}

QLineEdit *lineEdit(QWidget *parent, const char *name, const QString &placeholder, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(placeholder);
    edit->setMaxLength(maxLength);
    return edit;
}

QLineEdit *digitsEdit(QWidget *parent, const char *name, const QString &placeholder, int maxLength)
{
    QLineEdit *edit = lineEdit(parent, name, placeholder, maxLength);
    // The validator is a child of the edit and goes with it. The pattern wants at least one digit,
    // but an empty field counts as unfinished input, so the user can still clear it.
    edit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$"), Qt::CaseSensitive), edit));
    return edit;
}

QLineEdit *phoneEdit(QWidget *parent, const QString &placeholder)
{
    return digitsEdit(parent, "lineEditAccount", placeholder, kPhoneLength);
}

QLineEdit *passwordEdit(QWidget *parent, const char *name, const QString &placeholder, int maxLength)
{
    QLineEdit *edit = lineEdit(parent, name, placeholder, maxLength);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QLabel *errorLine(QWidget *parent)
{
    QLabel *line = label(parent, "labelError", QString());
    // The line keeps its 14 pixels while empty, so the widgets below do not move when a text
    // appears.
    line->setFixedHeight(kErrorLineHeight);
    line->setAlignment(Qt::AlignCenter);
    return line;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *made = new QPushButton(text, parent);
    made->setObjectName(QLatin1String(name));
    made->setCursor(Qt::PointingHandCursor);
    made->setAutoDefault(false);
    return made;
}

}
