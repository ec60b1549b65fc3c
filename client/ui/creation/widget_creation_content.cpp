#include "ui/creation/widget_creation_content.h"

#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "common/bookrecords.h"

Widget_Creation_Content::Widget_Creation_Content(QWidget *parent)
    : QWidget(parent)
    , m_textEdit(new QTextEdit(this))
{
    setObjectName(QStringLiteral("Widget_Creation_Content"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textEdit);
    m_textEdit->setAcceptRichText(false);
}

Widget_Creation_Content::~Widget_Creation_Content() = default;

void Widget_Creation_Content::showChapter(T_Book *book, T_Chapter *chapter, bool replaced)
{
    Q_UNUSED(replaced)
    m_book = chapter ? book : nullptr;
    m_chapter = book ? chapter : nullptr;
    m_textEdit->setEnabled(m_chapter != nullptr);
    m_textEdit->setPlainText(m_chapter ? m_chapter->content : QString());
}

void Widget_Creation_Content::saveChapter(bool statistics)
{
    Q_UNUSED(statistics)
}

void Widget_Creation_Content::onClose()
{
    m_book = nullptr;
    m_chapter = nullptr;
}

void Widget_Creation_Content::copyPlain()
{
    m_textEdit->copy();
}

void Widget_Creation_Content::pastePlain()
{
    m_textEdit->paste();
}

void Widget_Creation_Content::moveCursorTo(int where)
{
    m_textEdit->moveCursor(where == 0 ? QTextCursor::Start : QTextCursor::End);
}

void Widget_Creation_Content::sensitiveAction(int mode)
{
    Q_UNUSED(mode)
}
