#ifndef LOGINWIDGETS_H
#define LOGINWIDGETS_H

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The fields and buttons the sign-in dialog's pages have in common, made
// with their object names and rules; the style sheets give their looks.
namespace LoginWidgets {

QLabel *label(QWidget *parent, const char *name, const QString &text);
// Digits only, at most 11 of them.
QLineEdit *phoneEdit(QWidget *parent, const QString &placeholder);
// Digits only, at most maxLength of them.
QLineEdit *digitsEdit(QWidget *parent, const char *name, const QString &placeholder, int maxLength);
QLineEdit *lineEdit(QWidget *parent, const char *name, const QString &placeholder, int maxLength);
QLineEdit *passwordEdit(QWidget *parent, const char *name, const QString &placeholder, int maxLength);
// The page's error line, empty until something goes wrong.
QLabel *errorLine(QWidget *parent);
// Buttons never act as a dialog's default button: Enter belongs to the page.
// With the pointing-hand cursor.
QPushButton *button(QWidget *parent, const char *name, const QString &text);

}

#endif
