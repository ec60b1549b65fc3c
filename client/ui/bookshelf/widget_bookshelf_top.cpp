#include "ui/bookshelf/widget_bookshelf_top.h"

Widget_Bookshelf_Top::Widget_Bookshelf_Top(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Bookshelf_Top"));
}

Widget_Bookshelf_Top::~Widget_Bookshelf_Top() = default;

void Widget_Bookshelf_Top::startSyncAnimation()
{
    m_syncing = true;
}

void Widget_Bookshelf_Top::stopSyncAnimation(bool ok)
{
    Q_UNUSED(ok)
    m_syncing = false;
}

void Widget_Bookshelf_Top::changeSkin()
{
}

void Widget_Bookshelf_Top::updateMaxButton()
{
}
