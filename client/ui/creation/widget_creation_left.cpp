#include "ui/creation/widget_creation_left.h"

Widget_Creation_Left::Widget_Creation_Left(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Creation_Left"));
}

Widget_Creation_Left::~Widget_Creation_Left() = default;

void Widget_Creation_Left::setBook(T_Book *book, T_Chapter *chapter)
{
    Q_UNUSED(chapter)
    if (!book)
        return;
    m_book = book;
}

void Widget_Creation_Left::closePreview()
{
}

void Widget_Creation_Left::closeRecycleBin()
{
}
