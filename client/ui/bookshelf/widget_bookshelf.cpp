#include "ui/bookshelf/widget_bookshelf.h"

#include <QVBoxLayout>

#include "common/records.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_bookshelf_top.h"
#include "ui/common/widget_clienttips.h"

Widget_Bookshelf::Widget_Bookshelf(QWidget *parent)
    : QWidget(parent)
    , m_top(new Widget_Bookshelf_Top(this))
    , m_content(new Widget_Bookshelf_Content(this))
    , m_tips(new Widget_ClientTips(this))
{
    setObjectName(QStringLiteral("Widget_Bookshelf"));
    setWindowTitle(tr("Quillory Writing"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_top);
    layout->addWidget(m_content, 1);
    m_tips->hide();
}

Widget_Bookshelf::~Widget_Bookshelf() = default;

void Widget_Bookshelf::changeSkin()
{
    m_content->changeSkin();
    m_top->changeSkin();
}

void Widget_Bookshelf::reloadBookList()
{
}

void Widget_Bookshelf::refreshBookList()
{
}

void Widget_Bookshelf::hideBookOutline()
{
}

void Widget_Bookshelf::updateWindowState()
{
    m_top->updateMaxButton();
}

void Widget_Bookshelf::updateUserInfo(TS_Author_Info &author)
{
    Q_UNUSED(author)
}

void Widget_Bookshelf::loadUserHeadImg(const QString &path)
{
    Q_UNUSED(path)
}

void Widget_Bookshelf::showTips(const QString &text, int kind, int milliseconds)
{
    m_tips->showTips(text, kind, milliseconds);
}
