#ifndef CFRAMEDFORM_H
#define CFRAMEDFORM_H

#include <initializer_list>

class CBaseTitleBar;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QString;
class QVBoxLayout;
class QWidget;

// The form every frameless dialog is built on: the window's outer layout
// keeps a ten-pixel margin (CWindowFrame draws the shadow or the border into
// it) round the themed background, whose column starts with the title bar.
class CFramedForm
{
public:
    // The background gets the name its theme rules know it by; its column
    // has no margin and no spacing until the dialog gives it some.
    CFramedForm(QWidget *window, const QString &backgroundName);

    // The title bar on top of the column, named "widgetTitle" unless told.
    CBaseTitleBar *addTitleBar(int height);
    CBaseTitleBar *addTitleBar(int height, const QString &objectName);

    // The dialog's pages, named "stackedWidget", filling the rest of the column.
    QStackedWidget *addPages();

    // A centred row of 92 by 30 buttons with a pointing cursor that Enter
    // never presses, added to the bottom of the column.
    void addButtonRow(std::initializer_list<QPushButton *> buttons);

    // A 92 by 30 button with a pointing cursor, the size of the dialogs'
    // confirm and cancel buttons.
    static QPushButton *dialogButton(const QString &name, const QString &text, QWidget *parent);

    QWidget *background() const { return m_background; }
    QVBoxLayout *column() const { return m_column; }

private:
    QWidget *m_background = nullptr;
    QVBoxLayout *m_column = nullptr;
};

#endif
