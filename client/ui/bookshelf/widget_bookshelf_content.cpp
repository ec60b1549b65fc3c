#include "ui/bookshelf/widget_bookshelf_content.h"

#include <QStackedWidget>
#include <QVBoxLayout>

Widget_Bookshelf_Content::Widget_Bookshelf_Content(QWidget *parent)
    : QWidget(parent)
    , m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("Widget_Bookshelf_Content"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

Widget_Bookshelf_Content::~Widget_Bookshelf_Content() = default;

void Widget_Bookshelf_Content::showPage(int page)
{
    if (page < 1 || page > 4)
        return;
    m_page = page;
}

void Widget_Bookshelf_Content::changeSkin()
{
}
