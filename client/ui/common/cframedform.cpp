/*
 * Builds a dialog's nested layouts in the order of the calls. The constructor puts one background
 * widget into the window's outer layout, and the add methods append title bar, pages and button
 * row to the background's column, so the caller's order of calls is the order on screen. The
 * object holds only borrowed pointers: the widgets belong to their Qt parents and live on after
 * it.
 */
#include "cframedform.h"

#include "cbasetitlebar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

CFramedForm::CFramedForm(QWidget *window, const QString &backgroundName)
{
    auto *outer = new QVBoxLayout(window);
    outer->setSpacing(0);
    outer->setContentsMargins(10, 10, 10, 10);
    m_background = new QWidget(window);
    // An empty name leaves the background unnamed, so no style rule that selects by object name
    // matches it.
    if (!backgroundName.isEmpty())
        m_background->setObjectName(backgroundName);
    outer->addWidget(m_background);
    m_column = new QVBoxLayout(m_background);
    m_column->setSpacing(0);
    m_column->setContentsMargins(0, 0, 0, 0);
}

CBaseTitleBar *CFramedForm::addTitleBar(int height)
{
    return addTitleBar(height, QStringLiteral("widgetTitle"));
}

CBaseTitleBar *CFramedForm::addTitleBar(int height, const QString &objectName)
{
    auto *titleBar = new CBaseTitleBar(m_background);
    titleBar->setObjectName(objectName);
    titleBar->setFixedHeight(height);
    m_column->addWidget(titleBar);
    return titleBar;
}

QStackedWidget *CFramedForm::addPages()
{
    auto *pages = new QStackedWidget(m_background);
    pages->setObjectName(QStringLiteral("stackedWidget"));
    m_column->addWidget(pages);
    return pages;
}

QPushButton *CFramedForm::dialogButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(92, 30);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void CFramedForm::addButtonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(20);
    row->addStretch(1);
    for (QPushButton *button : buttons) {
        button->setFixedSize(92, 30);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    row->addStretch(1);
    // Adding the row to the column also makes the background the parent of its buttons, whatever
    // parent they came with.
    m_column->addLayout(row);
}
